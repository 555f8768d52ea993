#pragma once

#include "Features/Publishing/PublishText.h"
#include "Models/PubImage.h"
#include "Models/Publish.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>
#include <variant>

class PublishAccountsVM;

// The single-publish form: one listing for one seller account, typed or
// imported from a material, as that account may publish it.
//
// Choosing an account asks the server for its capability: a shop account
// ("鱼小铺") publishes its own stock, variants, video and service promises
// and may use a shipping template; an ordinary account publishes one piece
// and none of those. Until the capability is known the form offers the shop
// layout and cannot be sent. While an ordinary account is chosen the typed
// stock is put aside and comes back with the next shop account.
//
// publish() checks the form, builds the request body in layers (the
// imported material's carried keys, the shop-only keys, the chosen category,
// the form's own keys) and sends it. The form is never cleared by itself.
class SinglePublishModel : public QObject
{
    Q_OBJECT

public:
    struct ShippingOption
    {
        QString code;
        QString title;
        QString detail;
    };

    // The outcome of the last attempt. `Unknown`: the request ran out of
    // time, so the listing may exist; it is not reported as a failure.
    struct Outcome
    {
        enum class Kind { Ok, Failed, Unknown };
        Kind kind = Kind::Failed;
        QString message;
        QString url;

        bool ok() const { return kind == Kind::Ok; }
        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    static const QStringList &conditions();
    static const QList<ShippingOption> &allShippingOptions();
    // The keys carried over from an imported material, in order; then the
    // ones only a shop account sends.
    static const QStringList &carriedKeys();
    static const QStringList &shopCarriedKeys();

    static inline const QString kUnknownOutcome = QStringLiteral("发布结果未知，请到「发布记录」查看");

    explicit SinglePublishModel(QObject *parent = nullptr);

    PublishAccountsVM *accounts() const { return m_accounts; }

    // Loads the accounts (once) and chooses the first enabled one (else the
    // first) when none is chosen yet.
    QCoro::Task<void> start();

    // State.
    QString accountId() const { return m_accountId; }
    std::optional<bool> fishShop() const { return m_fishShop; }
    bool isCheckingCapability() const { return m_checkingCap; }
    std::optional<QString> capabilityError() const { return m_capError; }
    // The account list could not be loaded (none chosen): the hint says so
    // and the page offers 重试 (start() again).
    bool accountsFailed() const;
    const QJsonObject &base() const { return m_base; }
    const QJsonObject &category() const { return m_category; }
    const QList<PubImage> &images() const { return m_images; }
    QString title() const { return m_title; }
    QString description() const { return m_desc; }
    QString price() const { return m_price; }
    QString originalPrice() const { return m_originalPrice; }
    QString quantity() const { return m_quantity; }
    std::optional<QString> fishQuantity() const { return m_fishQuantity; }
    QString condition() const { return m_condition; }
    QString shipping() const { return m_shipping; }
    const QSet<QString> &rights() const { return m_rights; }
    bool pickup() const { return m_pickup; }
    QString postage() const { return m_postage; }
    QString address() const { return m_address; }
    QString brand() const { return m_brand; }
    QString importedCategory() const { return m_importedCategory; }
    bool isPublishing() const { return m_publishing; }
    std::optional<Outcome> result() const { return m_result; }
    int tab() const { return m_tab; }

    // Edits from the page.
    void setAccountId(const QString &id);
    void setImages(const QList<PubImage> &images);
    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setPrice(const QString &price);
    void setOriginalPrice(const QString &price);
    void setQuantity(const QString &quantity);
    void setCondition(const QString &condition);
    void setShipping(const QString &code);
    void setRights(const QSet<QString> &rights);
    void setPickup(bool pickup);
    void setPostage(const QString &postage);
    void setAddress(const QString &address);
    void setBrand(const QString &brand);
    void setCategory(const QJsonObject &fields);
    void setTab(int tab);

    // What the page shows.
    // The shop layout: while the account is a shop account or not known.
    bool showsShopLayout() const { return m_fishShop.value_or(true); }
    QStringList tabs() const;
    // The tab whose section is shown.
    int shownTab() const;
    QList<ShippingOption> shippingOptions() const;
    QString capabilityText() const;
    bool isSaveDisabled() const;
    // The form page's error line; empty for none.
    QString errorLine() const;
    // The address "查看商品" opens: only an http or https address.
    std::optional<QUrl> itemLink() const;
    // The note about the imported material's variants and videos; empty
    // when the material has none.
    QString mediaNote() const;
    // The label of an account in the choice: its remark, else its id.
    static QString accountLabel(const QString &id, const QString &remark);

    // Asks the server for the chosen account's capability; an answer for an
    // account no longer chosen is dropped.
    QCoro::Task<void> checkCapability();
    // Fills the form from a material.
    void apply(const Material &material);

    // The first problem of the form, in the order they are checked.
    std::optional<QString> validate() const;
    // The stock sent: a shop account's typed whole number above 1, else 1.
    qint64 stock() const;
    // The request body (after validate() found nothing).
    QJsonObject body() const;
    // Checks, sends and records the outcome.
    QCoro::Task<void> publish();

    // How long publish() waits for the server (tests shorten it).
    void setPublishTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

Q_SIGNALS:
    // Anything changed; the page re-renders.
    void changed();
    // The fields were replaced (an import, a stock put aside or brought back):
    // the page rewrites its inputs.
    void fieldsReplaced();

private:
    void pickDefaultAccount();
    void setFishShop(std::optional<bool> fishShop);
    void clampTab();
    // The price, original price and fixed postage as typed, by the money rule.
    std::variant<PublishText::Amounts, QString> typedAmounts() const;

    PublishAccountsVM *m_accounts;
    QString m_accountId;
    std::optional<bool> m_fishShop;
    bool m_checkingCap = false;
    std::optional<QString> m_capError;
    QJsonObject m_base;
    QJsonObject m_category;
    QList<PubImage> m_images;
    QString m_title;
    QString m_desc;
    QString m_price;
    QString m_originalPrice;
    QString m_quantity = QStringLiteral("1000");
    std::optional<QString> m_fishQuantity;
    QString m_condition = QStringLiteral("全新");
    QString m_shipping = QStringLiteral("none");
    QSet<QString> m_rights;
    bool m_pickup = false;
    QString m_postage = QStringLiteral("0");
    QString m_address;
    QString m_brand;
    QString m_importedCategory;
    bool m_publishing = false;
    std::optional<Outcome> m_result;
    int m_tab = 0;
    std::chrono::milliseconds m_timeout;
};
