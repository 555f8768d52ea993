#pragma once

#include "Features/Accounts/AccountDetailModel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AccountDetailHeader;
class AccountLinkCard;
class AccountLinkGrid;
class FormButton;
class FormInfoRow;
class FormInput;
class FormRadios;
class FormTabs;
class FormText;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

// The settings hub of one seller account: the header (avatar, name, tags,
// id, refresh, "保存"), the tabs 基础信息 / 功能开关 / 回复参数 / 自动消息 /
// 更多设置, and on them the account's info rows and remark, its twelve
// switches, its three numbers (each through a small dialog) and the links
// to its other settings pages. The page keeps its own copy of the account;
// every account it reads back is announced with `accountChanged`.
class AccountDetailView : public QWidget
{
    Q_OBJECT

public:
    using PushAction = std::function<void(QWidget *page)>;

    // One link to another page of the account.
    struct Link
    {
        int tab = 3;
        QString symbol;
        QString title;
        QString subtitle;
        // Builds the destination; empty while that page is not part of the
        // application (the link is then left out).
        std::function<QWidget *(const Account &)> make;
    };
    // Every link of the two link tabs, in order.
    static QList<Link> links();
    // The red badge of a link for an account ("已命中" on "禁止发货设置" while
    // delivery is blocked), or empty.
    static QString linkBadge(const QString &title, const Account &account);
    // The card-only delay text: "关闭" for 0, else "N 小时后自动发货".
    static QString cardOnlyDelayText(qint64 hours);

    static const QStringList &tabTitles();

    explicit AccountDetailView(const Account &account, QWidget *parent = nullptr);
    ~AccountDetailView() override;

    AccountDetailModel *model() const { return m_model; }
    // How linked pages are opened (the list's navigation stack); without
    // one they are pushed onto the stack host the page stands in, and
    // outside any host they open in a sheet.
    void setPushAction(PushAction push) { m_push = std::move(push); }

    int tab() const { return m_tab; }
    void setTab(int tab);

    // Pieces tests look at.
    AccountDetailHeader *header() const { return m_header; }
    FormTabs *tabs() const { return m_tabs; }
    FormInput *remarkInput() const { return m_remark; }
    FormRadios *radios(const QString &key) const { return m_radios.value(key); }
    FormInfoRow *infoRow(const QString &label) const;
    QList<AccountLinkCard *> linkCards() const;
    AccountLinkCard *linkCard(const QString &title) const;
    FormText *numberValue(int i) const { return m_numberValues.value(i); }
    FormButton *numberButton(int i) const { return m_numberButtons.value(i); }
    // The card-only delay row's text and hint, and its link while the
    // stored card-only switch is on (else null).
    AccountLinkCard *cardOnlyLink() const { return m_cardOnlyLink; }
    QString cardOnlyText() const;
    QString cardOnlyHint() const;
    bool showsBusy() const;
    QWidget *currentTabPage() const;

Q_SIGNALS:
    // Every account the page read back from the server.
    void accountChanged(const Account &account);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildBasicTab();
    QWidget *buildSwitchTab();
    QWidget *buildNumberTab();
    QWidget *buildLinkTab(int tab);
    QWidget *radioRow(const QString &key, QWidget *parent);
    QVBoxLayout *tabColumn(QWidget *page);
    void rebuildCardOnlyRow();
    void render();
    void showAlert();
    void editNumber(int i);
    void open(const std::function<QWidget *()> &make);
    void openCardOnlyDelay();

    AccountDetailModel *m_model;
    PushAction m_push;
    int m_tab = 0;

    AccountDetailHeader *m_header;
    FormTabs *m_tabs;
    QScrollArea *m_scroll;
    QList<QWidget *> m_pages;
    QWidget *m_busy;

    QHash<QString, FormInfoRow *> m_info;
    FormInput *m_remark = nullptr;
    QHash<QString, FormRadios *> m_radios;
    QWidget *m_cardOnlyHost = nullptr;
    QVBoxLayout *m_cardOnlyLayout = nullptr;
    QWidget *m_cardOnlyRow = nullptr;
    FormText *m_cardOnlyValue = nullptr;
    AccountLinkCard *m_cardOnlyLink = nullptr;
    std::optional<std::pair<bool, qint64>> m_cardOnlyShown;
    QList<FormText *> m_numberValues;
    QList<FormButton *> m_numberButtons;
    QList<std::pair<Link, AccountLinkCard *>> m_links;
    QPointer<QMessageBox> m_alertBox;
    QUuid m_alertShown;
};
