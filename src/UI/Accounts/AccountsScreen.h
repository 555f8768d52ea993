#pragma once

#include "UI/Accounts/AccountDetailView.h"
#include "UI/Pages/FocusMemo.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AccountListModel;
class AccountsViewModel;
class ChatStore;
class AccountRow;
class FormButton;
class ListBanner;
class SearchBox;
class Spinner;
class TitleBar;
class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;

// The seller-account page of the main window: a 320 px column with the
// title "账号" (refresh, account order, QR login), the search by account id
// and the list (20 accounts a page, the next page when the last row comes
// into view); beside it the selected account's detail page inside a
// navigation stack that belongs to that account's id, or "选择一个账号".
// The selection is held by id: reloads, searches and further pages never
// change it, and the detail shows whenever the loaded list holds that id.
class AccountsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 320;
    static constexpr int kDetailMaxWidth = 720;

    // `store`: the application's chat state the rows read connection
    // states from (may be null).
    explicit AccountsScreen(ChatStore *store = nullptr, QWidget *parent = nullptr);
    ~AccountsScreen() override;

    AccountsViewModel *viewModel() const { return m_vm; }
    std::optional<QString> selectedId() const { return m_selectedId; }
    // What activating a row does.
    void select(const QString &id);

    // Pieces tests look at.
    QListView *list() const { return m_list; }
    SearchBox *searchBox() const { return m_search; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *sortButton() const { return m_sort; }
    QToolButton *qrButton() const { return m_qr; }
    FormButton *retryButton() const { return m_retry; }
    // The strip over the rows with a failed load's error and 重试.
    ListBanner *listBanner() const { return m_banner; }
    // The list's state text: "暂无账号", the error, or empty.
    QString stateText() const;
    // The load failure under the list's place (the server's message).
    QLabel *errorLabel() const { return m_errorText; }
    bool showsSpinner() const;
    bool showsPlaceholder() const;
    // The detail page at the root of the account's stack (null without one).
    AccountDetailView *detail() const;
    // The page on top of the account's stack.
    QWidget *topPage() const;
    int stackDepth() const;

    // The account's navigation stack: a pushed page covers the one below
    // it; its back action pops it.
    void pushPage(QWidget *page);
    void popPage();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void renderState();
    void renderDetail();
    void maybeLoadMore();
    void openSortSheet();
    void openQRLogin();
    void refreshIcons();
    void syncSelection();

    AccountsViewModel *m_vm;
    AccountListModel *m_rows;
    AccountRow *m_delegate = nullptr;
    bool m_syncing = false;
    std::optional<QString> m_selectedId;

    TitleBar *m_bar;
    QToolButton *m_refresh;
    QToolButton *m_sort;
    QToolButton *m_qr;
    SearchBox *m_search;
    QListView *m_list;
    QWidget *m_overlay;
    Spinner *m_spinner;
    QWidget *m_errorBox;
    ListBanner *m_banner;
    QLabel *m_errorText;
    FormButton *m_retry;
    QLabel *m_emptyText;

    QStackedWidget *m_side;   // placeholder | the account's page
    QWidget *m_placeholder;
    QWidget *m_pageFrame;
    QStackedWidget *m_nav;     // the account's navigation stack
    QList<FocusMemo> m_navFocus; // per pushed page: the focus on the page below it
    QPointer<AccountDetailView> m_detail;
    QString m_detailId;        // whose stack m_nav holds
};
