#pragma once

#include "UI/Orders/OrderDetailBase.h"

#include <functional>

class FormTabs;
class Spinner;
class OrderDeliveryTab;
class OrderFailBanner;
class OrderHeader;
class OrderInfoTab;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The detail pane of one order: a spinner while the first load runs, the
// empty view "订单不存在或加载失败" when there is no order, else the header
// (status, facts, actions), the tab strip ("订单信息", "商品信息", "发货与卡密"
// and, once the card-key area is registered, "卡密管理") and the selected
// tab under the delivery-failure banner. Actions are confirmed first; while
// one runs the pane is disabled under a spinner card.
//
// The embedding screen gives each order number its own pane. A pane loads
// when it first comes on screen.
class OrderDetailPane : public OrderDetailBase
{
    Q_OBJECT

public:
    // How the pane opens the chat with an order's buyer; the shell registers
    // the coordinator's `openChat` here at start-up.
    static void setChatOpener(OrderDetailModel::ChatOpener opener);
    static OrderDetailModel::ChatOpener chatOpener();

    // `onOpenCardManager`, when given, is called instead of showing the
    // card-keys tab inside the pane.
    explicit OrderDetailPane(const QString &orderNo, std::function<void()> onOpenCardManager = {},
                                QWidget *parent = nullptr);
    ~OrderDetailPane() override;

    QWidget *emptyView() const { return m_empty; }
    OrderHeader *header() const { return m_header; }
    FormTabs *tabs() const { return m_tabs; }
    QWidget *tabContent() const { return m_tabContent; }
    OrderFailBanner *failBanner() const { return m_banner; }
    QWidget *cardKeysTab() const { return m_cardKeys; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void rebuildForPalette() override;

private:
    struct Shown
    {
        std::optional<Order> order;
        QString accountName;
        QList<CardStatusItem> cards;
        bool cardsLoading = false;
        int tab = -1;
        bool operator==(const Shown &) const = default;
    };

    void sync();
    void rebuildHeader();
    void rebuildTab();

    QWidget *m_empty = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_headerBox = nullptr;
    QVBoxLayout *m_headerLayout = nullptr;
    OrderHeader *m_header = nullptr;
    FormTabs *m_tabs = nullptr;
    QStackedWidget *m_tabStack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_tabContent = nullptr;
    OrderFailBanner *m_banner = nullptr;
    QWidget *m_cardKeysHolder = nullptr;
    QWidget *m_cardKeys = nullptr;
    QString m_cardKeysOrder;
    Shown m_shown;
};
