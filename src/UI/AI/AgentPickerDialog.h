#pragma once

#include "Models/Account.h"
#include "Models/Agent.h"
#include "Models/BlockRule.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class FormButton;
class SearchBox;
class Spinner;
class TitleBar;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One row of the agent pickers: a title, a caption line, an optional orange
// note, and a check circle when the row picks something.
class AgentPickerRow : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Check { None, Off, On };
    AgentPickerRow(const QString &title, const QString &caption, const QString &note, Check check,
                   QWidget *parent = nullptr);
    QString caption() const { return m_caption; }
    // The title as written (text() holds it with "&" doubled).
    QString title() const { return m_title; }
    Check check() const { return m_check; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QString m_title;
    QString m_note;
    Check m_check;
};

// The pages with which the agent form edits its linked items and tool
// servers, in one sheet: "MCP 工具" (tick tool servers), "关联商品" (the
// links, removable), "选择账号" (the seller accounts) and the account's items
// (tick items, searchable by id or title). Every change goes to the form at
// once through the setters; nothing is sent until the form is saved.
class AgentPickerDialog : public QWidget
{
    Q_OBJECT

public:
    enum class Page { Tools, LinkedItems, Accounts, Items };
    using Links = QList<LinkedItem>;
    using Ids = QList<qint64>;

    AgentPickerDialog(Page start, std::function<Links()> links, std::function<void(const Links &)> setLinks,
                      QList<MCPServer> tools, std::function<Ids()> ids, std::function<void(const Ids &)> setIds,
                      QWidget *parent = nullptr);

    Page page() const { return m_page; }
    QString title() const;
    QList<AgentPickerRow *> rows() const { return m_rows.value(int(m_page)); }
    // The centred text over the shown list ("" when none).
    QString emptyText() const;
    bool isLoading() const;
    QToolButton *addButton() const { return m_add; }
    FormButton *cancelButton() const { return m_cancel; }
    FormButton *doneButton() const { return m_done; }
    FormButton *closeButton() const { return m_close; }
    SearchBox *searchBox() const { return m_search; }
    // The remove buttons of the links page, one per row.
    QList<QToolButton *> removeButtons() const { return m_removes; }

    void showPage(Page page);
    void openAccount(const Account &account);

    QSize sizeHint() const override { return QSize(620, 660); }

private:
    QCoro::Task<void> loadAccounts();
    QCoro::Task<void> loadItems(Account account);
    void render();
    void fill(Page page);
    void closeSheet();

    std::function<Links()> m_links;
    std::function<void(const Links &)> m_setLinks;
    QList<MCPServer> m_tools;
    std::function<Ids()> m_ids;
    std::function<void(const Ids &)> m_setIds;
    Page m_page;
    TitleBar *m_bar;
    QToolButton *m_add;
    FormButton *m_cancel;
    FormButton *m_done;
    FormButton *m_close;
    SearchBox *m_search;
    QStackedWidget *m_stack;
    QVBoxLayout *m_lists[4];
    QLabel *m_empty[4];
    Spinner *m_spinners[4];
    QList<QList<AgentPickerRow *>> m_rows{{}, {}, {}, {}};
    QList<QToolButton *> m_removes;
    QList<Account> m_accounts;
    bool m_accountsLoading = true;
    Account m_account;
    QList<SimpleItem> m_items;
    bool m_itemsLoading = true;
    int m_itemsGeneration = 0;
};
