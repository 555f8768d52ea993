#pragma once

#include "Features/Items/ItemEditHandle.h"

#include "Models/PubImage.h"
#include "Models/ShopItem.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>


// The marketplace's own edit form of one listing: fetched through the
// server, its images, title, description, price and stock (or each SKU
// row's), struck-through price, condition, brand, shipping and location
// edited, checked and sent back whole. Category, its attributes and videos
// go back as fetched. A reload throws away every edit but the shipping
// choice.
//
// With a handle the model registers its save and reload there and mirrors
// its saving state and error. A save that went through is handed to
// `onSaved` even when the form closed meanwhile.
class SellerItemEditModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxImages = 9;
    static constexpr int kTitleLimit = 30;
    static constexpr int kDescriptionLimit = 5000;

    using SavedAction = std::function<void(const ShopItem &)>;

    struct SkuEdit
    {
        QUuid id = QUuid::createUuid();
        QJsonObject specs; // sent back unchanged
        QString text;      // the variant's option values joined by " / "
        QString price;
        QString stock;
    };

    struct Outgoing
    {
        QJsonObject payload;
        ShopItem updated;
    };

    SellerItemEditModel(ShopItem item, ItemEditHandle *handle, SavedAction onSaved, QObject *parent = nullptr);

    const ShopItem &item() const { return m_item; }
    void setItem(const ShopItem &item) { m_item = item; }
    ItemEditHandle *handle() const { return m_handle; }

    const QJsonObject &form() const { return m_form; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    bool saving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }

    // The fields, written straight by the form.
    QList<PubImage> images;
    QString title;
    QString desc;
    QString price;
    QString originalPrice;
    QString quantity = QStringLiteral("1");
    QString brand;
    QString condition = QStringLiteral("全新");
    QString address;
    QString shippingChoice = QStringLiteral("keep");
    QList<SkuEdit> skuRows;

    // The fields differ from what the fetched form filled in (as the form
    // shows it: `takeFilled`) or the last save sent.
    bool edited() const { return fields() != m_baseline; }
    // The form has shown the fields just filled: they are the unchanged ones
    // (a field may write its value back in its own shape).
    void takeFilled() { m_baseline = fields(); }

    // The form's shipping method, or "free" when it names none.
    QString initialShipping() const;
    // "包邮", "无需邮寄", "固定运费", "按距离", "运费模板"; other codes as given.
    static QString shippingName(const QString &code);
    // The six conditions, with the current one first when it is none of them.
    QStringList conditionOptions() const;

    // The payload and the updated item, or the message that refuses them.
    std::variant<QString, Outgoing> outgoing() const;

    // Registers the handle's actions (each time the form is shown).
    void registerHandle();
    QCoro::Task<void> load();
    QCoro::Task<void> save();

Q_SIGNALS:
    void changed();
    // The fields were filled from a fetched form.
    void fieldsLoaded();
    // A stand-alone form closes after a save went through.
    void closeRequested();

private:
    // The edited fields as one comparable value.
    struct Fields
    {
        QList<PubImage> images;
        QStringList texts;
        QStringList skus;
        bool operator==(const Fields &) const = default;
    };
    Fields fields() const;
    void fill(const QJsonObject &form);
    void setSaving(bool saving);
    void setError(const std::optional<QString> &error);

    ShopItem m_item;
    QPointer<ItemEditHandle> m_handle;
    SavedAction m_onSaved;
    QJsonObject m_form;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    bool m_saving = false;
    std::optional<QString> m_error;
    int m_loadGeneration = 0;
    Fields m_baseline;
};
