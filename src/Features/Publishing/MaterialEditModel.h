#pragma once

#include "Features/Publishing/PublishText.h"
#include "Models/MaterialCategory.h"
#include "Models/PubImage.h"
#include "Models/Publish.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>

// The material editor's form: a new material or a saved one, its five tabs'
// fields, the library categories for the category choice, the checks of a
// save, the body it sends and the save itself.
//
// A saved material fills the form once (load()). The platform category is
// sent only when one is picked again: its fields go on top of the body. After
// a successful save the editor awaits its opener's `onSaved` (the list
// reloads) before it reports `saved`, so the sheet stays in its saving state
// until the list is fresh.
class MaterialEditModel : public QObject
{
    Q_OBJECT

public:
    using OnSaved = std::function<QCoro::Task<void>()>;

    struct ShippingOption
    {
        QString code;
        QString title;
        QString detail;
    };

    static const QList<ShippingOption> &shippingOptions();
    static const QStringList &tabTitles();
    static constexpr qsizetype kMaxDescription = 1500;

    explicit MaterialEditModel(std::optional<Material> material, QObject *parent = nullptr);

    const std::optional<Material> &material() const { return m_material; }
    bool isNew() const { return !m_material.has_value(); }
    void setOnSaved(OnSaved onSaved) { m_onSaved = std::move(onSaved); }

    // Fills the form from the material, the first time only.
    void load();
    // The library categories; a failure leaves the list empty.
    QCoro::Task<void> loadCategories();

    // Fields.
    QList<PubImage> images;
    QString title;
    QString desc;
    QString price;
    QString originalPrice;
    QString quantity = QStringLiteral("1000");
    QString condition = QStringLiteral("全新");
    QString delivery = QStringLiteral("express");
    QString shipping = QStringLiteral("none");
    QSet<QString> rights;
    QString postage = QStringLiteral("0");
    bool pickup = false;
    QString address;
    QString brand;
    QString remark;
    QJsonObject category;
    qint64 categoryId = 0;

    const QList<MaterialCategory> &categories() const { return m_categories; }
    void setCategories(const QList<MaterialCategory> &categories);
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    // Whether the fields differ from the material as it was filled in or
    // saved last.
    bool hasEdits() const { return fields() != m_pristine; }

    // The hint under the category choice.
    QString categoryHint() const;
    // The text the platform-category field starts with.
    QString platformCategoryText() const;
    // A saved material with variants or videos: the editor leaves them alone.
    bool showsMediaNotice() const;
    static inline const QString kMediaNotice =
        QStringLiteral("该素材含多规格 / 视频，请在网页端编辑；这里保存不会改动它们。");

    // The first failed check of a save, in order; none when all pass.
    std::optional<QString> validate() const;
    // The body of a save (after validate() found nothing).
    QJsonObject body() const;
    // Checks, sends, awaits onSaved and reports `saved`; a failure fills `error`.
    QCoro::Task<void> save();

    // The page tells the model a field changed (a re-render).
    void touch() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    // load() replaced the fields: the page rewrites its inputs.
    void fieldsReplaced();
    // A save went through and onSaved has run.
    void saved();

private:
    // Every field as typed, for telling an edit.
    QJsonObject fields() const;
    // The price, original price and fixed postage as typed, by the money rule.
    std::variant<PublishText::Amounts, QString> typedAmounts() const;

    std::optional<Material> m_material;
    QJsonObject m_pristine;
    OnSaved m_onSaved;
    QList<MaterialCategory> m_categories;
    bool m_loaded = false;
    bool m_saving = false;
    std::optional<QString> m_error;
};
