#pragma once

#include "Features/Manage/ManageMode.h"
#include "Models/Card.h"
#include "UI/Form/FormMenuItem.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Form/FormConfirmBox.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>


class CardListModel;
class CardListView;
class CardTypeChips;
class CardsViewModel;
class ManageFrame;
class QMenu;
class QMessageBox;
class QToolButton;

// "卡券": the delivery cards as a list beside the card editor. The list is
// searched by name (Return or clearing), filtered by type chips and loaded
// 20 a page as its end comes into view; each row shows the card's tags and
// figures, its enable switch and a menu (编辑, 复制卡券, 关联商品, 退款通知,
// 删除), also on the right button. A row opens its card's editor on the
// right; "+" a blank one. Saving a new card or a copy reloads the list and
// then shows the placeholder; saving an edited card reloads and keeps its
// editor, even when the reload no longer lists the card. Refresh, Ctrl+R and F5
// reload.
class CardsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CardsScreen(QWidget *parent = nullptr);
    ~CardsScreen() override;

    CardsViewModel *viewModel() const { return m_vm; }
    CardListModel *listModel() const { return m_model; }
    CardListView *list() const { return m_list; }
    ManageFrame *frame() const { return m_frame; }
    CardTypeChips *typeChips() const { return m_chips; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }

    ManageMode mode() const { return m_mode; }
    void setMode(const ManageMode &mode);
    // The operator's choice of what the editor shows (a row, "+", the row
    // menu): asks first where unsaved edits would be lost.
    void choose(const ManageMode &mode);

    // The entries of a row's menu button and of its context menu.
    QList<FormMenuItem> rowItems(const Card &card);
    // The context menu of a row, built fresh (not shown).
    QMenu *contextMenu(int row);
    void openRowMenu(int row);
    FormConfirmBox *confirmDelete(const Card &card);
    SheetFrame *openLinkedItems(const Card &card);
    SheetFrame *openWebhook(const Card &card);
    SheetFrame *shownSheet() const { return m_sheet; }
    // The row's switch flipped.
    void toggleRow(int row);
    // The list from its first page (refresh, Ctrl+R, search, chips, 重试).
    void refresh();

    QCoro::Task<void> remove(Card card);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> firstLoad();
    QCoro::Task<void> toggle(qint64 id, bool on);
    QCoro::Task<void> saved(ManageMode savedIn);
    QWidget *makeEditor(const ManageMode &mode, const Card &card);
    void render();
    void renderDetail();
    void syncSelection();
    void applyColours();

    CardsViewModel *m_vm;
    CardListModel *m_model;
    ManageFrame *m_frame;
    CardTypeChips *m_chips;
    CardListView *m_list;
    QToolButton *m_add;
    QToolButton *m_refresh;
    ManageMode m_mode;
    // The editor kept although its card is not listed: one that saved and
    // whose card the reload after the save did not bring back.
    QString m_kept;
    QPointer<SheetFrame> m_sheet;
    QPointer<FormConfirmBox> m_confirm;
    bool m_started = false;
};
