#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class ChatStore;
class FormButton;
class FormMenu;
class OrderDetailPane;
class SearchBox;
class TitleBar;
class OrderAccountLabel;
class OrderListModel;
class OrderListView;
class OrderStatusChips;
class OrdersViewModel;
class PagedListArea;
class QToolButton;
class QVBoxLayout;

// The 订单 section: a 360 px column with the title bar ("订单", the account
// filter and the refresh button, also Ctrl+R), the search box and the status
// chips over the paged order list of every seller account; beside it the
// chosen order's detail pane, or "选择一个订单" while none is chosen.
//
// The column's controls set the model's filters and reload (also when the
// chosen chip or account is chosen again). The chosen order stays in the
// pane through filters, refreshes and pages, even when the list no longer
// shows it. The list shows a spinner, the error with "重试", or "暂无订单"
// while it has no rows.
class OrdersScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 360;
    static constexpr int kDetailTop = 52;

    explicit OrdersScreen(ChatStore *chat, QWidget *parent = nullptr);
    ~OrdersScreen() override;

    OrdersViewModel *viewModel() const { return m_vm; }
    OrderListModel *listModel() const { return m_model; }
    OrderListView *list() const { return m_list; }
    TitleBar *titleBar() const { return m_bar; }
    FormMenu *accountMenu() const { return m_accountMenu; }
    OrderAccountLabel *accountLabel() const { return m_accountLabel; }
    QToolButton *refreshButton() const { return m_refresh; }
    SearchBox *searchBox() const { return m_search; }
    OrderStatusChips *chips() const { return m_chips; }
    FormButton *retryButton() const;

    QString selectedOrderId() const { return m_selected; }
    // Chooses an order as a click on its row does.
    void select(const QString &orderId);
    OrderDetailPane *detail() const;
    QWidget *emptyDetail() const { return m_emptyDetail; }

    // The single column of a narrow window: the list across the screen, an
    // order opened through `open` (pushed as its page) instead of beside
    // it. Null goes back to the two panes, the chosen order beside the list.
    using OpenOrder = std::function<void(const QString &orderId)>;
    void setCompact(OpenOrder open);
    bool isCompact() const { return bool(m_open); }

    // What the list shows over its rows: "spinner", "error", "empty" or ""
    // (the rows alone).
    QString listState() const;
    QString errorText() const;
    bool showsMoreSpinner() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> start();
    void requestReload();
    void chooseAccount(const QString &accountId);
    void render();
    void applyColors();
    void showDetail();

    OrdersViewModel *m_vm;
    OrderListModel *m_model;
    QPointer<ChatStore> m_chat;
    QWidget *m_column = nullptr;
    TitleBar *m_bar = nullptr;
    OrderAccountLabel *m_accountLabel = nullptr;
    FormMenu *m_accountMenu = nullptr;
    QToolButton *m_refresh = nullptr;
    SearchBox *m_search = nullptr;
    OrderStatusChips *m_chips = nullptr;
    PagedListArea *m_listArea = nullptr;
    OrderListView *m_list = nullptr;
    QWidget *m_detailHost = nullptr;
    QVBoxLayout *m_detailLayout = nullptr;
    QPointer<OrderDetailPane> m_detail;
    QWidget *m_emptyDetail = nullptr;
    QWidget *m_divider = nullptr;
    OpenOrder m_open;
    QString m_selected;
    bool m_started = false;
    bool m_starting = false; // the accounts load before the first page
};
