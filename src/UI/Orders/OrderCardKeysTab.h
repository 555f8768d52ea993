#pragma once

#include "UI/Orders/OrderCardKeysProvider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class FormButton;
class RowButton;
class Spinner;
class OrderCardKeysTabModel;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
struct CardKey;

// A buyer's card keys beside an order ("卡密管理") or in the buyer's orders
// sheet: a list column of the keys grouped by order ("本订单" first, "手动发卡",
// "订单 …123456") with their status and VPN state, and the selected key's
// detail beside it. A deleted key reloads the list from the server; so does
// every showing of the tab.
class OrderCardKeysTab : public QWidget
{
    Q_OBJECT

public:
    // The detail of one key; the card-key area provides it.
    using DetailFactory = std::function<QWidget *(const CardKey &card, QWidget *parent)>;
    static void setDetailFactory(DetailFactory factory);
    // Opens the card-key settings over `parent`; `onClosed` runs when they
    // close. The card-key area provides it ("去配置").
    using ConfigOpener = std::function<void(QWidget *parent, std::function<void()> onClosed)>;
    static void setConfigOpener(ConfigOpener opener);

    // The detail side before the card-key system is connected, and for a
    // code the system does not hold.
    static inline const QString kNotConfiguredTitle = QStringLiteral("还没有连接卡密系统");
    static inline const QString kNotConfiguredText =
        QStringLiteral("填写卡密系统的接口域名和通讯 Key 后，就能在这里查看和管理这位买家的卡密。");
    static inline const QString kUnknownTitle = QStringLiteral("未知卡密");
    static inline const QString kUnknownText = QStringLiteral("卡密系统里没有这张卡密，它可能已被删除或不是由卡密系统生成的。");

    explicit OrderCardKeysTab(const OrderCardKeysProvider::Args &args, QWidget *parent = nullptr);
    ~OrderCardKeysTab() override;

    OrderCardKeysTabModel *model() const { return m_model; }
    // The order the list heads "本订单" (the buyer's keys stay the same).
    void setCurrentOrderNo(const QString &orderNo);
    QWidget *listColumn() const { return m_column; }
    QLabel *countLabel() const { return m_count; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *backButton() const { return m_back; }
    FormButton *retryButton() const { return m_retry; }
    // The headings and row codes shown, in order.
    QStringList headings() const;
    QStringList codes() const;
    QList<RowButton *> rows() const { return m_rows; }
    QString overlayText() const;
    bool showsListSpinner() const;
    // The detail side: "spinner", "failed", "notConfigured", "unknown",
    // "empty" or "detail".
    QString detailState() const;
    // The code heading the detail side while that key loads.
    QString loadingCode() const;
    QWidget *detail() const { return m_detail; }
    QString detailMessage() const;
    FormButton *configureButton() const { return m_configure; }
    QLabel *emptyIcon() const { return m_emptyIcon; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void renderList();
    void renderDetail();
    void showEmpty(const QString &symbol, const QString &title, const QString &text, bool configure);
    void openConfig();
    void placeOverlay();
    void applyColours();
    void paintEmptyIcon();

    OrderCardKeysProvider::Args m_args;
    OrderCardKeysTabModel *m_model;
    QWidget *m_column;
    QToolButton *m_back = nullptr;
    QLabel *m_title;
    QLabel *m_count;
    QToolButton *m_refresh;
    QScrollArea *m_scroll;
    QWidget *m_listContent;
    QVBoxLayout *m_listLayout;
    QList<QWidget *> m_listWidgets;
    QList<RowButton *> m_rows;
    QStringList m_headings;
    QStringList m_codes;
    QWidget *m_overlay;
    Spinner *m_overlaySpinner;
    QLabel *m_overlayText;
    FormButton *m_retry;

    QStackedWidget *m_side;
    Spinner *m_detailSpinner;
    QLabel *m_loadingCode;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QString m_emptySymbol; // the picture m_emptyIcon shows, tinted again with the look
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    FormButton *m_configure;
    QWidget *m_detail = nullptr;
    QString m_detailCode;
    QString m_listKey;
};
