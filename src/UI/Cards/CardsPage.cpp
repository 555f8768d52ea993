/*
 * Builds the delivery-card page: title bar with search, refresh and add, type chips, banner, the
 * card list with a load-more spinner, and an overlay for loading, error and empty states. The view
 * model is either shared by the caller or owned by the page; the list model reads from it, and
 * every view-model change or row reset, insert or removal re-renders the state widgets. Reloads
 * are requested through a CoalescedCall. Row actions open sheets for editing, creating, copying,
 * linked items and refund webhooks, or run toggle and delete coroutines that alert only on
 * failure.
 */
#include "UI/Cards/CardsPage.h"

#include "Core/CoalescedCall.h"
#include "Core/ListLoad.h"
#include "Features/Cards/CardListModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Platform/Icons.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardTypeChips.h"
#include "UI/Cards/RefundWebhookView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/ListStateOverlay.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/NarrowListPage.h"
#include "UI/Pages/RefreshButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A card form's "after save": the list starts over, and the form waits for it.
QCoro::Task<void> reloadList(QPointer<CardsViewModel> vm)
{
    // The view model may be gone by the time a form saves; then there is nothing to reload.
    if (vm)
        co_await vm->reload();
}

} // namespace

CardsPage::CardsPage(QWidget *parent)
    : CardsPage(nullptr, parent)
{
}

CardsPage::CardsPage(CardsViewModel *shared, QWidget *parent)
    : QWidget(parent)
    , m_vm(shared ? shared : new CardsViewModel(this))
    , m_model(new CardListModel(m_vm, this))
    , m_reloadCall(new CoalescedCall(this, [this] { m_vm->reload(); }))
{
    QVBoxLayout *column = NarrowListPage::begin(this, m_vm, u"CardsPage"_s);

    m_bar = new TitleBar(u"发货卡片"_s, this);
    m_search = NarrowListPage::addSearch(m_bar, u"搜索卡券名称"_s, 240);
    m_refresh = RefreshButton::add(m_bar, this, u"cardsRefresh"_s, [this] { requestReload(); });
    m_add = NarrowListPage::addButton(m_bar, u"新增卡券"_s, u"cardsAdd"_s);
    column->addWidget(m_bar);

    m_chips = new CardTypeChips(this);
    column->addWidget(m_chips);

    m_banner = new ListBanner(u"cards"_s, [this] { requestReload(); }, this);
    column->addWidget(m_banner);
    m_list = new CardListView(m_model, this);
    column->addWidget(m_list, 1);
    m_moreSpinner = new Spinner(Spinner::Size::Small, this);
    m_moreSpinner->setObjectName(u"cardsMoreSpinner"_s);
    auto *moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(0, 6, 0, 8);
    moreRow->addStretch(1);
    moreRow->addWidget(m_moreSpinner);
    moreRow->addStretch(1);
    column->addLayout(moreRow);

    // The state over the list: a spinner, the error with "重试", or the empty text.
    m_overlay = new ListStateOverlay(this);
    m_overlay->setObjectName(u"cardsOverlay"_s);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { requestReload(); }, m_overlay->buttonRow());
    m_retry->setObjectName(u"cardsRetry"_s);
    m_overlay->addButton(m_retry);

    connect(m_vm, &CardsViewModel::changed, this, &CardsPage::render);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CardsPage::render);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CardsPage::render);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CardsPage::render);

    // Typing only stores the search text; the reload waits for Return, except that clearing the
    // field reloads at once.
    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) {
        m_vm->setSearch(text);
        if (text.isEmpty())
            requestReload();
    });
    connect(m_search, &SearchBox::submitted, this, [this] { requestReload(); });
    // A chip pick reloads even when the same type is picked again, since the chips report every
    // pick.
    connect(m_chips, &CardTypeChips::picked, this, [this](const QString &value) {
        m_vm->setType(value);
        requestReload();
    });
    connect(m_add, &QToolButton::clicked, this, [this] { openCreator(); });

    // Each handler resolves the row to a card when the signal arrives.
    connect(m_list, &CardListView::rowClicked, this, [this](int row) { openEditor(m_model->card(row)); });
    connect(m_list, &CardListView::toggleRequested, this, [this](int row) {
        const Card &card = m_model->card(row);
        toggleCard(card, !card.enabled);
    });
    connect(m_list, &CardListView::deleteRequested, this,
            [this](int row) { confirmDelete(m_model->card(row)); });
    connect(m_list, &CardListView::menuRequested, this, [this](int row, const QPoint &pos) {
        QMenu *menu = rowMenu(row);
        // A new menu is built for every request, so it deletes itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_list, &CardListView::lastRowVisible, this, [this] { m_vm->loadMore(); });

    applyColors();
    // Renders once before any data arrives so the overlay starts in a defined state.
    render();
}

CardsPage::~CardsPage() = default;

QScrollBar *CardsPage::listScrollBar() const
{
    return m_list->verticalScrollBar();
}

void CardsPage::requestReload()
{
    // A cleared search both empties the text and submits: one reload.
    m_reloadCall->request();
}

void CardsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page that comes back with rows keeps them.
    if (m_vm->cards().isEmpty() && !m_vm->isLoading())
        m_vm->reload();
    placeOverlay();
}

void CardsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void CardsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Icons are tinted from the palette, so a palette change re-tints them.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void CardsPage::applyColors()
{
    const QPalette &pal = palette();
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(pal, 0.75)));
    m_add->setIcon(Icons::tinted(u"plus"_s, FormStyle::primary(pal, 0.75)));
    render();
}

QString CardsPage::overlayText() const
{
    return m_overlay->shownText();
}

bool CardsPage::showsOverlaySpinner() const
{
    return m_overlay->showsSpinner();
}

void CardsPage::render()
{
    const bool empty = m_vm->cards().isEmpty();
    const bool loading = m_vm->isLoading();
    // The overlay chooses between spinner, error with retry, and "暂无卡券" from the loading, empty
    // and error flags.
    m_overlay->render(loading, empty, m_vm->error(), u"暂无卡券"_s, palette());
    m_banner->render(!empty, QString(), m_vm->error(), palette());
    // The bottom spinner shows only for loads with rows already present; the overlay covers the
    // first load.
    m_moreSpinner->setVisible(loading && !empty);
    // The chips follow the view model's type; setValue repaints only when it differs.
    m_chips->setValue(m_vm->type());
    placeOverlay();
}

void CardsPage::placeOverlay()
{
    m_overlay->place(m_list->geometry(), 360);
}

// ---- row actions --------------------------------------------------------------------------------

SheetFrame *CardsPage::present(QWidget *page)
{
    // Keeps the last sheet presented and returns it to the caller.
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Form);
    return m_sheet;
}

SheetFrame *CardsPage::openEditor(const Card &card)
{
    Q_EMIT cardOpened(card.id);
    auto *form = new CardFormView(card);
    QPointer<CardsViewModel> vm(m_vm);
    // The form's save waits for the list reload, which is skipped if the view model has been
    // destroyed.
    form->setOnSaved([vm] { return reloadList(vm); });
    return present(form);
}

SheetFrame *CardsPage::openCreator()
{
    auto *form = new CardFormView(std::nullopt);
    QPointer<CardsViewModel> vm(m_vm);
    form->setOnSaved([vm] { return reloadList(vm); });
    return present(form);
}

SheetFrame *CardsPage::openCopy(const Card &card)
{
    auto *form = CardFormView::copying(card);
    QPointer<CardsViewModel> vm(m_vm);
    form->setOnSaved([vm] { return reloadList(vm); });
    return present(form);
}

SheetFrame *CardsPage::openLinkedItems(const Card &card)
{
    // Opened editable, so the linked-items sheet shows search and save.
    return present(new CardLinkedItemsView(card.id, card.name, false));
}

SheetFrame *CardsPage::openWebhook(const Card &card)
{
    return present(new RefundWebhookView(card.id, card.name));
}

FormConfirmBox *CardsPage::confirmDelete(const Card &card)
{
    // A copy is captured so the confirm callback does not depend on the row still holding this
    // card.
    const Card target = card;
    return ConfirmDialog::present(this, u"确认删除卡券？"_s, u"删除后无法恢复，已关联商品将失去该卡券。"_s,
                                  u"删除「"_s + card.name + u"」"_s, [this, target] { remove(target); });
}

void CardsPage::toggleCard(const Card &card, bool on)
{
    // The returned task is not awaited here; `toggle` reports its own failure.
    toggle(card.id, on);
}

QCoro::Task<void> CardsPage::toggle(qint64 id, bool on)
{
    QPointer<CardsPage> self(this);
    QCoro::Task<std::optional<QString>> request = m_vm->setEnabled(id, on);
    // An empty result means success. The QPointer check skips the alert when the page was
    // destroyed while the request ran.
    const std::optional<QString> failure = co_await std::move(request);
    if (!self || !failure)
        co_return;
    ResultAlertBox::present(ResultAlert(u"操作失败"_s, *failure, ResultAlert::Outcome::Failed), this);
}

QCoro::Task<void> CardsPage::remove(Card card)
{
    QPointer<CardsPage> self(this);
    QCoro::Task<std::optional<QString>> request = m_vm->deleteCard(card.id);
    const std::optional<QString> failure = co_await std::move(request);
    // The alert is shown only on failure and only while the page still exists.
    if (self && failure)
        ResultAlertBox::present(ResultAlert(u"删除失败"_s, *failure, ResultAlert::Outcome::Failed), this);
}

QMenu *CardsPage::rowMenu(int row)
{
    // Each action captures its own copy of the card.
    const Card card = m_model->card(row);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"cardRowMenu"_s);
    const QColor tint = FormStyle::primary(palette(), 0.8);
    menu->addAction(Icons::tinted(u"pencil"_s, tint), u"编辑"_s, this, [this, card] { openEditor(card); });
    menu->addAction(Icons::tinted(u"doc.on.doc"_s, tint), u"复制卡券"_s, this, [this, card] { openCopy(card); });
    menu->addAction(Icons::tinted(u"link"_s, tint), u"关联商品"_s, this, [this, card] { openLinkedItems(card); });
    menu->addAction(Icons::tinted(u"bell.badge"_s, tint), u"退款通知"_s, this, [this, card] { openWebhook(card); });
    // Icon and label follow the current state; the action sets the opposite state.
    menu->addAction(Icons::tinted(card.enabled ? u"pause.circle"_s : u"play.circle"_s, tint),
                    card.enabled ? u"停用"_s : u"启用"_s, this, [this, card] { toggleCard(card, !card.enabled); });
    menu->addSeparator();
    QAction *del = menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"删除"_s, this,
                                   [this, card] { confirmDelete(card); });
    del->setObjectName(u"deleteCard"_s);
    return menu;
}
