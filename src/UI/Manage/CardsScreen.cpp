/*
 * The card management page: a ManageFrame holds a searchable, type-filtered card list beside an
 * editor pane, and m_mode decides what the pane shows. Operator actions such as a row click, "+"
 * or a menu entry go through choose, so the frame can weigh unsaved edits before setMode stores
 * the mode, renderDetail rebuilds the pane and syncSelection moves the highlight. View-model
 * signals redraw the list state, the pane and the highlight. m_kept names an editor to leave open
 * when a reload no longer lists its card; setMode clears it, while refresh, saving an edit and a
 * delete set it. Saves, toggles and deletes are coroutines that check QPointer guards after each
 * await, because the page may be gone by then.
 */
#include "UI/Manage/CardsScreen.h"
#include "UI/Form/FormConfirmBox.h"

#include "Core/ListLoad.h"
#include "Core/ResultAlert.h"
#include "Features/Cards/CardFormModel.h"
#include "Features/Cards/CardListModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Platform/Icons.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardTypeChips.h"
#include "UI/Cards/RefundWebhookView.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/ManageMenus.h"
#include "UI/Manage/ManagePlaceholder.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/RefreshButton.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The card editor's "after save", run by the page while it is still there.
QCoro::Task<void> manageCardSaved(QPointer<CardsScreen> page, ManageMode mode, QPointer<CardsViewModel> vm,
                                  std::function<void(ManageMode)> done)
{
    // The editor's save callback can outlive the page or its view model; with either gone there is
    // nothing to reload.
    if (!page || !vm)
        co_return;
    // The reload is awaited so that done, which may switch to the placeholder, runs only after the
    // new rows are in.
    QCoro::Task<void> load = vm->reload();
    co_await std::move(load);
    // The page is checked again because it may have been destroyed during the reload; an empty
    // done is skipped.
    if (page && done)
        done(mode);
}

} // namespace

CardsScreen::CardsScreen(QWidget *parent)
    : QWidget(parent)
    , m_vm(new CardsViewModel(this))
    , m_model(new CardListModel(m_vm, this))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"CardsScreen"_s);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    // Shown whenever the mode is None (see renderDetail).
    auto *placeholder = new ManagePlaceholder(u"选择一张卡券"_s, u"creditcard"_s,
                                              u"从左侧选择卡券编辑，或点右上角 + 新增"_s);
    m_frame = new ManageFrame(u"发货卡片"_s, u"搜索卡券名称"_s, u"暂无卡券"_s, placeholder, this);
    fill->addWidget(m_frame);

    TitleBar *bar = m_frame->titleBar();
    m_add = barToolButton(u"新增卡券"_s, bar);
    m_add->setObjectName(u"manageCardsAdd"_s);
    bar->addTrailing(m_add);
    m_refresh = RefreshButton::add(bar, this, u"manageCardsRefresh"_s, [this] { refresh(); });

    m_chips = new CardTypeChips;
    m_frame->addFilter(m_chips);

    m_list = new CardListView(m_model);
    // Rows get a menu button, whose clicks arrive as menuButtonClicked and go to openRowMenu.
    m_list->setMenuButtons(true);
    // The page decides which row is highlighted (the card being edited).
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_frame->setList(m_list);
    // Only a CardFormView can hold the pane: it reports whether it is saving or has edits. Any
    // other widget (placeholder, empty pane) reports None, so the switch goes ahead.
    m_frame->setHoldCheck([](QWidget *editor) {
        auto *form = qobject_cast<CardFormView *>(editor);
        return form ? PageHold::from(form->model()->isSaving(), form->model()->hasEdits()) : PageHold::Kind::None;
    });
    // The frame reads m_mode, applies a choice through setMode and redraws through renderDetail;
    // this is how choose ends in setMode.
    m_frame->setModeSteering(
        this, [this] { return m_mode; }, [this](const ManageMode &mode) { setMode(mode); }, [this] { renderDetail(); });

    // Typing only stores the search; the list reloads when the box submits, through refresh.
    connect(m_frame->searchBox(), &SearchBoxBase::textChanged, this,
            [this](const QString &text) { m_vm->setSearch(text); });
    connect(m_frame->searchBox(), &SearchBox::submitted, this, &CardsScreen::refresh);
    // A chip pick stores the type, shows it in the chips at once and reloads from the first page.
    connect(m_chips, &CardTypeChips::picked, this, [this](const QString &value) {
        m_vm->setType(value);
        m_chips->setValue(value);
        refresh();
    });
    connect(m_add, &QToolButton::clicked, this, [this] { choose(ManageMode::fresh()); });
    connect(m_frame, &ManageFrame::retryRequested, this, &CardsScreen::refresh);

    // The row is turned into its card id at click time, so the edit mode follows the card, not its
    // position, across reloads.
    connect(m_list, &CardListView::rowClicked, this,
            [this](int row) { choose(ManageMode::edit(m_model->card(row).id)); });
    connect(m_list, &CardListView::toggleRequested, this, &CardsScreen::toggleRow);
    connect(m_list, &CardListView::deleteRequested, this, [this](int row) { confirmDelete(m_model->card(row)); });
    connect(m_list, &CardListView::menuRequested, this, [this](int row, const QPoint &pos) {
        QMenu *menu = contextMenu(row);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_list, &CardListView::menuButtonClicked, this, &CardsScreen::openRowMenu);
    // The next page is asked for only once some cards are loaded, so an empty or still-unloaded
    // list does not start paging.
    connect(m_list, &CardListView::lastRowVisible, this, [this] {
        if (!m_vm->cards().isEmpty())
            m_vm->loadMore();
    });

    // changed only redraws the list state and chips; row changes also rebuild the pane and
    // highlight, since the edited card may have appeared, moved or gone.
    connect(m_vm, &CardsViewModel::changed, this, &CardsScreen::render);
    const auto rowsChanged = [this] {
        render();
        renderDetail();
        syncSelection();
    };
    connect(m_vm, &CardsViewModel::cardsReset, this, rowsChanged);
    connect(m_vm, &CardsViewModel::cardsAppended, this, rowsChanged);
    connect(m_vm, &CardsViewModel::cardRemoved, this, rowsChanged);

    setTabOrder(m_frame->searchBox()->lineEdit(), m_chips);
    setTabOrder(m_chips, m_list);

    applyColours();
    render();
    renderDetail();
}

CardsScreen::~CardsScreen()
{
    // Cuts the view model's signals to this page first, so nothing it emits while the page's
    // children are being torn down reaches render or renderDetail.
    disconnect(m_vm, nullptr, this, nullptr);
}

void CardsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads; later shows keep the list as it is.
    if (m_started)
        return;
    m_started = true;
    firstLoad();
}

QCoro::Task<void> CardsScreen::firstLoad()
{
    // A list that already has cards is not loaded again.
    if (!m_vm->cards().isEmpty())
        co_return;
    QCoro::Task<void> load = m_vm->reload();
    co_await std::move(load);
}

void CardsScreen::refresh()
{
    // A reload of the operator's (a new search or type too): an open editor
    // stays although the new list may not hold its card; the operator is
    // still editing it.
    if (m_mode.kind == ManageMode::Kind::Edit || m_mode.kind == ManageMode::Kind::Copy)
        m_kept = m_frame->editorIdentity();
    // New and None modes keep nothing: a new form needs no listed card, and the placeholder needs
    // none either.
    m_vm->reload();
}

void CardsScreen::setMode(const ManageMode &mode)
{
    // Choosing the mode already shown changes nothing, so the open editor is not rebuilt and
    // m_kept stays.
    if (mode == m_mode)
        return;
    m_mode = mode;
    // A kept editor survives only while its mode stays; any other mode drops it.
    m_kept.clear();
    renderDetail();
    syncSelection();
}

void CardsScreen::choose(const ManageMode &mode)
{
    m_frame->chooseMode(mode);
}

void CardsScreen::render()
{
    // The frame gets loading, error and whether any card is listed; the chips are re-synced with
    // the view model's type.
    m_frame->setListState(m_vm->isLoading(), m_vm->error(), !m_vm->cards().isEmpty());
    m_chips->setValue(m_vm->type());
}

void CardsScreen::renderDetail()
{
    switch (m_mode.kind) {
    case ManageMode::Kind::None:
        m_frame->showPlaceholder();
        return;
    case ManageMode::Kind::New:
        m_frame->showEditor(m_mode.identity(), [this] { return makeEditor(m_mode, Card()); });
        return;
    default:
        break;
    }
    // Edit and Copy look up their card among the loaded rows.
    const int row = m_vm->indexOf(m_mode.id);
    if (row < 0) {
        // An unlisted card leaves the pane as it is only when m_kept names this mode and the frame
        // still shows that editor. For example, after a search that drops card 7 while edit(7) is
        // open, m_kept holds edit(7)'s identity, so the form stays instead of the empty pane.
        if (!m_kept.isEmpty() && m_kept == m_mode.identity() && m_frame->editorIdentity() == m_kept)
            return;
        m_frame->showEmptyPane();
        return;
    }
    // The card is copied into the factory so it does not depend on the row staying at that index.
    const Card card = m_vm->cards().at(row);
    m_frame->showEditor(m_mode.identity(), [this, card] { return makeEditor(m_mode, card); });
}

QWidget *CardsScreen::makeEditor(const ManageMode &mode, const Card &card)
{
    CardFormView *form = nullptr;
    // New gets an empty form, Copy a form prefilled from the card, and Edit a form over the card
    // itself.
    if (mode.kind == ManageMode::Kind::New)
        form = new CardFormView(std::nullopt);
    else if (mode.kind == ManageMode::Kind::Copy)
        form = CardFormView::copying(card);
    else
        form = new CardFormView(card);
    // Guarded pointers, because the save callback and its coroutine can run after the page or view
    // model is destroyed.
    QPointer<CardsScreen> page(this);
    QPointer<CardsViewModel> vm(m_vm);
    // Besides the mode's kind, page->m_mode == savedIn means nothing happens if the operator has
    // moved to another mode during the reload.
    const std::function<void(ManageMode)> done = [page](ManageMode savedIn) {
        // A new card or a copy: back to the placeholder once the list is in.
        if (page && savedIn.kind != ManageMode::Kind::Edit && page->m_mode == savedIn)
            page->setMode(ManageMode::none());
    };
    form->setOnSaved([page, mode, vm, done] {
        // The saved card stays in its editor even when the reload does not
        // list it (it was reached through later pages).
        if (page && mode.kind == ManageMode::Kind::Edit && page->m_mode == mode)
            page->m_kept = mode.identity();
        // The reload's task is handed back to the form.
        return manageCardSaved(page, mode, vm, done);
    });
    return form;
}

void CardsScreen::syncSelection()
{
    QItemSelectionModel *selection = m_list->selectionModel();
    // Only Edit highlights a row; New, Copy and None clear the highlight, so a copy does not mark
    // its source card.
    const int row = m_mode.kind == ManageMode::Kind::Edit ? m_vm->indexOf(m_mode.id) : -1;
    if (row < 0) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row);
    selection->select(index, QItemSelectionModel::ClearAndSelect);
    // The current index follows the highlighted row without changing the selection again.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

QList<FormMenuItem> CardsScreen::rowItems(const Card &card)
{
    // The actions capture the id or a copy of the card, so they still work after the list reloads.
    const qint64 id = card.id;
    QList<FormMenuItem> items;
    items.append(FormMenuItem::action(u"编辑"_s, [this, id] { choose(ManageMode::edit(id)); }, {u"pencil"_s}));
    items.append(FormMenuItem::action(u"复制卡券"_s, [this, id] { choose(ManageMode::copy(id)); }, {u"doc.on.doc"_s}));
    items.append(FormMenuItem::action(u"关联商品"_s, [this, card] { openLinkedItems(card); }, {u"link"_s}));
    items.append(FormMenuItem::action(u"退款通知"_s, [this, card] { openWebhook(card); }, {u"bell.badge"_s}));
    items.append(FormMenuItem::divider());
    FormMenuItem::ActionOptions destructive;
    destructive.icon = u"trash"_s;
    destructive.destructive = true;
    items.append(FormMenuItem::action(u"删除"_s, [this, card] { confirmDelete(card); }, destructive));
    return items;
}

QMenu *CardsScreen::contextMenu(int row)
{
    // Parented to the page; the constructor's caller sets WA_DeleteOnClose when it pops it up.
    auto *menu = ManageMenus::build(rowItems(m_model->card(row)), this);
    menu->setObjectName(u"manageCardMenu"_s);
    return menu;
}

void CardsScreen::openRowMenu(int row)
{
    // Rows from the view outside the model's range are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_frame->openRowMenu(m_list->viewport(), m_list->menuRectAt(row), rowItems(m_model->card(row)));
}

void CardsScreen::toggleRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Card &card = m_model->card(row);
    // The new state is the opposite of the row's enabled flag; the returned task is not awaited
    // here.
    toggle(card.id, !card.enabled);
}

QCoro::Task<void> CardsScreen::toggle(qint64 id, bool on)
{
    QPointer<CardsScreen> self(this);
    QCoro::Task<std::optional<QString>> request = m_vm->setEnabled(id, on);
    const std::optional<QString> failure = co_await std::move(request);
    // No failure text means the request worked; a gone page skips the alert.
    if (!self || !failure)
        co_return;
    m_frame->presentAlert(ResultAlert(u"操作失败"_s, *failure, ResultAlert::Outcome::Failed));
}

FormConfirmBox *CardsScreen::confirmDelete(const Card &card)
{
    // Only one confirmation at a time: an open one is closed with result 0 before a new one opens.
    if (m_confirm)
        m_confirm->done(0);
    QPointer<CardsScreen> self(this);
    // A copy, because the caller's reference need not outlive the dialog.
    const Card target = card;
    m_confirm = ConfirmDialog::present(this, u"确认删除卡券？"_s, u"删除后无法恢复，已关联商品将失去该卡券。"_s,
                                       u"删除「"_s + card.name + u"」"_s, [self, target] {
                                           // The deletion starts only if the page still exists
                                           // when the operator confirms.
                                           if (self)
                                               self->remove(target);
                                       });
    return m_confirm;
}

QCoro::Task<void> CardsScreen::remove(Card card)
{
    QPointer<CardsScreen> self(this);
    QCoro::Task<std::optional<QString>> request = m_vm->deleteCard(card.id);
    const std::optional<QString> failure = co_await std::move(request);
    // The page may have been destroyed during the request; its members are not touched then.
    if (!self)
        co_return;
    if (failure) {
        m_frame->presentAlert(ResultAlert(u"删除失败"_s, *failure, ResultAlert::Outcome::Failed));
        co_return;
    }
    // The card is gone: an editor kept for it (or for a copy of it) no longer is.
    if (m_kept == ManageMode::edit(card.id).identity() || m_kept == ManageMode::copy(card.id).identity()) {
        m_kept.clear();
        renderDetail();
    }
    // Deleting the card being edited returns the pane to the placeholder.
    if (m_mode.is(ManageMode::Kind::Edit, card.id))
        setMode(ManageMode::none());
    // The list reloads from page 1 (its rows stay until the answer); the open
    // editor stays although the first page may not list its card.
    if (m_mode.kind == ManageMode::Kind::Edit || m_mode.kind == ManageMode::Kind::Copy)
        m_kept = m_frame->editorIdentity();
}

SheetFrame *CardsScreen::openLinkedItems(const Card &card)
{
    // m_sheet is a guarded pointer, so shownSheet returns null once the sheet is gone; a new sheet
    // replaces the reference to the previous one.
    m_sheet = SheetFrame::present(this, new CardLinkedItemsView(card.id, card.name, false), SheetFrame::SizeClass::Form);
    return m_sheet;
}

SheetFrame *CardsScreen::openWebhook(const Card &card)
{
    m_sheet = SheetFrame::present(this, new RefundWebhookView(card.id, card.name), SheetFrame::SizeClass::Form);
    return m_sheet;
}

void CardsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Icons are tinted from the palette, so a palette change re-tints them.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void CardsScreen::applyColours()
{
    const QColor tint = FormStyle::primary(palette(), 0.75);
    m_add->setIcon(Icons::tinted(u"plus"_s, tint));
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, tint));
}

#include "moc_CardsScreen.cpp"
