#pragma once

#include "Models/Card.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Form/FormConfirmBox.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class CardListModel;
class CoalescedCall;
class CardListView;
class CardTypeChips;
class CardsViewModel;
class ListBanner;
class ListStateOverlay;
class FormButton;
class SearchBox;
class Spinner;
class TitleBar;
class QMenu;
class QScrollBar;
class QMessageBox;
class QToolButton;

// "卡券管理": the delivery cards of the server, searchable by name, filtered
// by type and loaded page by page, from which the operator creates, edits,
// copies, switches on and off and deletes cards, and opens a card's linked
// items and its refund notification. Each editor opens in a framed sheet;
// a save of the card form reloads the list. The refresh button, Ctrl+R and F5 reload
// too; Delete on a row asks before deleting it, and a deletion reloads the
// list from its first page so that loading more passes over no card.
class CardsPage : public QWidget
{
    Q_OBJECT

public:
    explicit CardsPage(QWidget *parent = nullptr);
    // The page over another screen's cards (the 发货卡片 section's single
    // column): the same rows, search and type; `shared` outlives the page.
    explicit CardsPage(CardsViewModel *shared, QWidget *parent = nullptr);
    QScrollBar *listScrollBar() const;
    ~CardsPage() override;

    CardsViewModel *viewModel() const { return m_vm; }
    CardListModel *listModel() const { return m_model; }
    CardListView *list() const { return m_list; }
    SearchBox *searchBox() const { return m_search; }
    CardTypeChips *typeChips() const { return m_chips; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }
    FormButton *retryButton() const { return m_retry; }
    Spinner *moreSpinner() const { return m_moreSpinner; }

    // The state over the list: "" when none, else the error or "暂无卡券".
    QString overlayText() const;
    bool showsOverlaySpinner() const;

    // What the row actions do (the menu, the switch and the keys call them).
    SheetFrame *openEditor(const Card &card);
    SheetFrame *openCreator();
    SheetFrame *openCopy(const Card &card);
    SheetFrame *openLinkedItems(const Card &card);
    SheetFrame *openWebhook(const Card &card);
    FormConfirmBox *confirmDelete(const Card &card);
    void toggleCard(const Card &card, bool on);
    // The row's menu, built fresh (not shown).
    QMenu *rowMenu(int row);

    // The sheet or dialog open over the page, if any (tests).
    SheetFrame *shownSheet() const { return m_sheet; }

Q_SIGNALS:
    // A card's editor opened (a row, 编辑): the card the page is on now.
    void cardOpened(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> toggle(qint64 id, bool on);
    QCoro::Task<void> remove(Card card);
    SheetFrame *present(QWidget *page);
    void requestReload();
    void render();
    void placeOverlay();
    void applyColors();

    CardsViewModel *m_vm;
    CardListModel *m_model;
    TitleBar *m_bar;
    SearchBox *m_search;
    QToolButton *m_refresh;
    QToolButton *m_add;
    CardTypeChips *m_chips;
    CardListView *m_list;
    Spinner *m_moreSpinner;
    ListBanner *m_banner = nullptr;
    ListStateOverlay *m_overlay;
    FormButton *m_retry;
    QPointer<SheetFrame> m_sheet;
    CoalescedCall *m_reloadCall;
};
