#pragma once

#include <QMessageBox>

#include "Models/ShopItem.h"
#include "UI/Form/FormMenuItem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class ItemFilterLabel;
class ItemListModel;
class ItemListView;
class ItemsViewModel;
class FormButton;
class FormMenu;
class SearchBox;
class Spinner;
class TitleBar;
class PagedListArea;
class PublishAccountsVM;
class QToolButton;

// The items list with everything around it, shared by the items page and
// the 商品 section: the title bar (the account and flag filter menu, sync,
// refresh, also Ctrl+R), the search box ("商品ID / 标题 / 详情", Return or
// clearing reloads) and the paged list with its states (a spinner, the error
// with "重试", or "暂无商品，点右上角同步" while it has no rows; a small spinner
// under the rows while more load).
//
// On first show it loads the accounts, then, with an empty list, starts the
// list model. It follows ShopItemEvents: a changed item replaces its row, a
// removed one leaves (and is reported by `itemRemoved`).
class ItemsColumn : public QWidget
{
    Q_OBJECT

public:
    explicit ItemsColumn(const QString &title, QWidget *parent = nullptr);
    ~ItemsColumn() override;

    ItemsViewModel *viewModel() const { return m_vm; }
    PublishAccountsVM *accounts() const { return m_accounts; }
    ItemListModel *listModel() const { return m_model; }
    ItemListView *list() const { return m_list; }
    TitleBar *titleBar() const { return m_bar; }
    FormMenu *filterMenu() const { return m_menu; }
    ItemFilterLabel *filterLabel() const { return m_filterLabel; }
    QToolButton *syncButton() const { return m_sync; }
    QToolButton *refreshButton() const { return m_refresh; }
    SearchBox *searchBox() const { return m_search; }
    FormButton *retryButton() const;

    // The filter menu's entries for the current filters and accounts.
    QList<FormMenuItem> menuItems();
    // What the list shows over its rows: "spinner", "error", "empty" or "".
    QString listState() const;
    QString overlayText() const;
    bool showsMoreSpinner() const;
    // The sync's outcome alert while it is open.
    QMessageBox *alertBox() const { return m_alertBox; }

    // Pulls the chosen account's items (every account's for none) from the
    // marketplace: "同步完成" and a reload, or "同步失败" with the reason.
    QCoro::Task<void> sync();

Q_SIGNALS:
    void itemChosen(const ShopItem &item);
    void itemRemoved(const ShopItem &item);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> firstShow();
    void chooseAccount(const QString &accountId);
    void cycle(std::optional<bool> (ItemsViewModel::*get)() const, void (ItemsViewModel::*set)(std::optional<bool>));
    FormMenuItem triItem(const QString &label, std::optional<bool> (ItemsViewModel::*get)() const,
                       void (ItemsViewModel::*set)(std::optional<bool>));
    void render();
    void applyColors();
    void showAlert(const QString &title, const QString &message, bool failed);

    ItemsViewModel *m_vm;
    PublishAccountsVM *m_accounts;
    ItemListModel *m_model;
    TitleBar *m_bar = nullptr;
    ItemFilterLabel *m_filterLabel = nullptr;
    FormMenu *m_menu = nullptr;
    QToolButton *m_sync = nullptr;
    Spinner *m_syncSpinner = nullptr;
    QToolButton *m_refresh = nullptr;
    SearchBox *m_search = nullptr;
    PagedListArea *m_listArea = nullptr;
    ItemListView *m_list = nullptr;
    QPointer<QMessageBox> m_alertBox;
    bool m_started = false;
};
