#pragma once

#include "Features/Items/ItemEditHandle.h"

#include "Models/ShopItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>


// The server's own record of an item that is no marketplace-shop listing:
// its price text and description, sent exactly as typed. Nothing goes to the
// marketplace. "还原" puts back the values of the item the form held when it
// was last shown, without a request, and leaves the error as it is.
class LocalItemEditModel : public QObject
{
    Q_OBJECT

public:
    using SavedAction = std::function<void(const ShopItem &)>;

    LocalItemEditModel(ShopItem item, ItemEditHandle *handle, SavedAction onSaved, QObject *parent = nullptr);

    const ShopItem &item() const { return m_item; }
    void setItem(const ShopItem &item) { m_item = item; }

    QString price;
    QString detail;

    // The fields differ from what they were filled with (as the form shows
    // them: `takeFilled`) or last saved.
    bool edited() const { return price != m_baselinePrice || detail != m_baselineDetail; }
    // The form has shown the fields just filled: they are the unchanged ones.
    void takeFilled()
    {
        m_baselinePrice = price;
        m_baselineDetail = detail;
    }

    bool saving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }

    // Fills the fields from the item and registers the handle's actions
    // (each time the form is shown).
    void show();
    // The fields back from the item held at the last show or save.
    void restore();
    QCoro::Task<void> save();

Q_SIGNALS:
    void changed();
    void fieldsLoaded();
    void closeRequested();

private:
    void setSaving(bool saving);
    void setError(const std::optional<QString> &error);

    ShopItem m_item;
    ShopItem m_shown;
    QString m_baselinePrice;
    QString m_baselineDetail;
    QPointer<ItemEditHandle> m_handle;
    SavedAction m_onSaved;
    bool m_saving = false;
    std::optional<QString> m_error;
};
