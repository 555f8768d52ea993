/*
 * The card-key list. A stack switches between a not-configured panel and the list page: search,
 * chips, banner, list, load-more spinner and batch bar, with a state overlay over the list. The
 * view model holds the items, loading and error state. render() recomputes every visible state
 * from it after each change of the view model or the list model. Search, retry, banner and pull
 * reloads all go through one coalesced call, which does nothing while unconfigured. A single-shot
 * timer drives a VPN refresh loop, restarted on changes of visibility, activation or
 * configuration, with a counter that stops stale rounds from re-arming it.
 */
#include "UI/CardKeys/CardKeysView.h"

#include "Core/CoalescedCall.h"
#include "Core/ListLoad.h"
#include "Core/AppEvents.h"
#include "Core/AppRouter.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/ToastCenter.h"
#include "Features/CardKeys/CardKeyBatch.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Models/CardKey.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/CardKeys/CardKeyBatchBar.h"
#include "UI/CardKeys/CardKeyChips.h"
#include "UI/CardKeys/CardKeyListView.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/ListStateOverlay.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/DragScroll.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// done() runs once the refresh finishes, or at once when the view model is already gone.
QCoro::Task<void> cardKeysRefreshThen(QPointer<CardKeysViewModel> vm, std::function<void()> done)
{
    if (vm) {
        QCoro::Task<void> refresh = vm->refreshVPN();
        co_await std::move(refresh);
    }
    done();
}

} // namespace

// The list model and the batch both take the view model built just before them in this list.
CardKeysView::CardKeysView(AppRouter *router, OpenConfig openConfig, Select select, QWidget *parent)
    : QWidget(parent)
    , m_router(router)
    , m_openConfig(std::move(openConfig))
    , m_select(std::move(select))
    , m_vm(new CardKeysViewModel(this))
    , m_model(new CardKeyListModel(m_vm, this))
    , m_batch(new CardKeyBatch(m_vm, m_model, this))
    , m_reloadCall(new CoalescedCall(this, [this] {
        // A requested reload does nothing while the system is not configured.
        if (m_configured)
            m_vm->reload();
    }))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"CardKeysView"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // Not configured.
    m_panel = new QWidget(m_stack);
    m_panel->setObjectName(u"cardKeysNotConfigured"_s);
    auto *panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(28, 24, 28, 24);
    panelColumn->setSpacing(14);
    panelColumn->addStretch(1);
    m_panelIcon = new QLabel(m_panel);
    m_panelIcon->setAlignment(Qt::AlignCenter);
    panelColumn->addWidget(m_panelIcon);
    m_panelTitle = new QLabel(u"还没有连接卡密系统"_s, m_panel);
    m_panelTitle->setTextFormat(Qt::PlainText);
    m_panelTitle->setAlignment(Qt::AlignCenter);
    m_panelTitle->setFont(FormStyle::font(15, QFont::DemiBold));
    panelColumn->addWidget(m_panelTitle);
    m_panelText = new QLabel(u"填写卡密系统的接口域名和通讯 Key 后，就能在这里查看、编辑和生成卡密。"_s, m_panel);
    m_panelText->setTextFormat(Qt::PlainText);
    m_panelText->setWordWrap(true);
    m_panelText->setAlignment(Qt::AlignCenter);
    m_panelText->setFont(FormStyle::font(12));
    panelColumn->addWidget(m_panelText);
    // The panel's button and the overlay's "检查配置" both call the same open-config callback, when
    // one was given.
    m_configure = new FormButton(u"去配置"_s, FormButton::Look::Primary, [this] {
        if (m_openConfig)
            m_openConfig();
    }, m_panel);
    m_configure->setObjectName(u"cardKeysConfigure"_s);
    panelColumn->addWidget(m_configure, 0, Qt::AlignHCenter);
    panelColumn->addStretch(1);
    m_stack->addWidget(m_panel);

    // Configured: search, chips, list.
    m_listPage = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_listPage);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(8);
    m_search = new SearchBox(u"搜索卡密 / 备注"_s, false, m_listPage);
    m_search->setObjectName(u"cardKeySearch"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    // One line of chips; a narrow column scrolls it sideways (drag, wheel,
    // the arrows).
    m_chips = new CardKeyChips(m_vm);
    // The chips stay on one line; the DragScroll lets a narrow column scroll them sideways.
    m_chipScroll = new DragScroll(m_chips, m_listPage);
    column->addWidget(m_chipScroll);

    m_banner = new ListBanner(u"cardKeys"_s, [this] { requestReload(); }, m_listPage);
    column->addWidget(m_banner);
    m_list = new CardKeyListView(m_model, m_listPage);
    column->addWidget(m_list, 1);
    m_moreSpinner = new Spinner(Spinner::Size::Small, m_listPage);
    m_moreSpinner->setObjectName(u"cardKeysMoreSpinner"_s);
    auto *moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(0, 2, 0, 6);
    moreRow->addStretch(1);
    moreRow->addWidget(m_moreSpinner);
    moreRow->addStretch(1);
    column->addLayout(moreRow);
    m_batchBar = new CardKeyBatchBar(m_batch, m_listPage);
    // The batch bar stays hidden until the router reports multi-select mode.
    m_batchBar->setVisible(false);
    column->addWidget(m_batchBar);
    m_stack->addWidget(m_listPage);

    // The state over the list.
    m_overlay = new ListStateOverlay(m_listPage);
    m_overlay->setObjectName(u"cardKeysOverlay"_s);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { requestReload(); }, m_overlay->buttonRow());
    m_retry->setObjectName(u"cardKeysRetry"_s);
    m_checkConfig = new FormButton(u"检查配置"_s, FormButton::Look::Plain, [this] {
        if (m_openConfig)
            m_openConfig();
    }, m_overlay->buttonRow());
    m_checkConfig->setObjectName(u"cardKeysCheckConfig"_s);
    m_overlay->addButton(m_retry);
    m_overlay->addButton(m_checkConfig);

    // Every change of the view model, a reset, and rows inserted or removed all redraw the whole
    // state.
    connect(m_vm, &CardKeysViewModel::changed, this, &CardKeysView::render);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CardKeysView::render);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &CardKeysView::render);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &CardKeysView::render);

    // Typing only changes the text; Return and the clear button reload.
    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) { m_vm->setSearch(text); });
    connect(m_search, &SearchBox::submitted, this, [this] { requestReload(); });
    connect(m_chips, &CardKeyChips::statusPicked, this, [this](int index) { m_vm->pickFilter(index); });
    connect(m_chips, &CardKeyChips::vpnPicked, this, [this] { m_vm->toggleVPNFilter(); });

    connect(m_list, &CardKeyListView::rowClicked, this, &CardKeysView::clickRow);
    connect(m_list, &CardKeyListView::copyRequested, this, &CardKeysView::copyRow);
    // A fresh menu is built for each request and deletes itself once closed.
    connect(m_list, &CardKeyListView::menuRequested, this, [this](int row, const QPoint &pos) {
        QMenu *menu = rowMenu(row);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_list, &CardKeyListView::lastRowVisible, this, [this] { m_vm->loadMore(); });
    connect(m_list, &CardKeyListView::pulledPastTop, this, &CardKeysView::requestReload);

    if (m_router) {
        connect(m_router, &AppRouter::cardKeySelectingChanged, this, [this] {
            m_model->setSelecting(m_router->cardKeySelecting());
            m_batchBar->setVisible(m_router->cardKeySelecting());
        });
        // Syncs once now, since the signal fires only on later changes.
        m_model->setSelecting(m_router->cardKeySelecting());
        m_batchBar->setVisible(m_router->cardKeySelecting());
    }

    AppEvents &events = AppEvents::shared();
    // The configuration is checked again first, so a reload never runs against a system that was
    // just cleared.
    connect(&events, &AppEvents::cardKeysNeedReload, this, [this] {
        refreshConfiguration();
        if (m_configured)
            m_vm->reload();
    });
    connect(&events, &AppEvents::cardKeyChanged, this, [this](const CardKey &card) { m_vm->replace(card); });
    // The key leaves the list at once, and a reload then follows when configured.
    connect(&events, &AppEvents::cardKeyRemoved, this, [this](const QString &code) {
        m_vm->remove(code);
        if (m_configured)
            m_vm->reload();
    });

    // Single-shot: each refresh re-arms the timer only when it finishes, so a round never starts
    // from this timer while the previous one is still running.
    m_vpnTimer.setSingleShot(true);
    connect(&m_vpnTimer, &QTimer::timeout, this, [this] { runVPNRefresh(m_vpnLoop); });

    // Read after the connections are made and before the first render, which picks the stack page
    // from it.
    m_configured = CardKeyConfig::isConfigured();
    applyColors();
    render();
}

CardKeysView::~CardKeysView() = default;

bool CardKeysView::showsList() const
{
    return m_stack->currentWidget() == m_listPage;
}

void CardKeysView::refreshConfiguration()
{
    // render() always runs. Starting a load and restarting the loop happen only when the
    // configured state flips.
    const bool configured = CardKeyConfig::isConfigured();
    const bool changed = configured != m_configured;
    m_configured = configured;
    render();
    if (changed) {
        // The first load starts only if the view is on screen and still has no rows.
        if (m_configured && isVisible() && m_vm->items().isEmpty())
            m_vm->start();
        restartVPNLoop();
    }
}

void CardKeysView::requestReload()
{
    // A cleared search both empties the text and submits: one reload.
    m_reloadCall->request();
}

void CardKeysView::setHighlighted(const QString &code)
{
    m_model->setHighlighted(code);
}

// In compact mode rows show chevrons, because a row opens its key as a page.
void CardKeysView::setCompact(bool compact)
{
    m_compact = compact;
    m_list->setChevrons(compact);
}

void CardKeysView::clickRow(int row)
{
    // Rows outside the model are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const CardKey card = m_model->card(row);
    // In multi-select mode a click only toggles the row's check; it neither highlights nor
    // selects.
    if (m_model->isSelecting()) {
        m_model->toggle(card.code);
        return;
    }
    m_model->setHighlighted(card.code);
    if (m_select)
        m_select(card);
}

void CardKeysView::copyRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Copies the row's code, with the same bounds check as a click.
    Pasteboard::copy(m_model->card(row).code);
    ToastCenter::shared().confirmCopy(u"卡密已复制"_s);
}

QMenu *CardKeysView::rowMenu(int row)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"cardKeyRowMenu"_s);
    QAction *copy = menu->addAction(Icons::tinted(u"doc.on.doc"_s, FormStyle::primary(palette(), 0.8)), u"复制卡密"_s,
                                    this, [this, row] { copyRow(row); });
    copy->setObjectName(u"copyCardKey"_s);
    return menu;
}

void CardKeysView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The configuration may have changed while the view was hidden, so it is read again.
    refreshConfiguration();
    // A list that comes back with rows keeps them.
    if (m_configured && m_vm->items().isEmpty() && !m_vm->isLoading())
        m_vm->start();
    restartVPNLoop();
    placeOverlay();
}

void CardKeysView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Once hidden, isVisible() is false, so the restart only stops the loop.
    restartVPNLoop();
}

void CardKeysView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void CardKeysView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    else if (event->type() == QEvent::ActivationChange)
        restartVPNLoop();
}

void CardKeysView::restartVPNLoop()
{
    // A new loop at every change of the window's state; the old one's pending
    // refresh is dropped.
    ++m_vpnLoop;
    m_vpnTimer.stop();
    // Refreshes run only while the view is shown and its window is active.
    const bool active = isVisible() && window()->isActiveWindow();
    if (active && m_configured)
        m_vpnTimer.start(vpnIntervalMs);
}

void CardKeysView::runVPNRefresh(int loop)
{
    // A timeout from a replaced loop is dropped.
    if (loop != m_vpnLoop)
        return;
    // Marks a refresh in flight until its completion callback clears it.
    m_vpnBusy = true;
    QPointer<CardKeysView> self(this);
    cardKeysRefreshThen(m_vm, [self, loop] {
        // The view may be destroyed while the refresh is awaited, so self is checked first.
        if (!self)
            return;
        self->m_vpnBusy = false;
        // Re-arms only if no restart happened meanwhile. A restart starts its own timer when the
        // view is active.
        if (loop == self->m_vpnLoop)
            self->m_vpnTimer.start(vpnIntervalMs);
    });
}

void CardKeysView::applyColors()
{
    const QPalette &pal = palette();
    const qreal dpr = devicePixelRatioF();
    m_panelIcon->setPixmap(Icons::pixmap(u"key.horizontal"_s, 44, FormStyle::tertiary(pal), dpr));
    FormStyle::setTextColor(m_panelTitle, FormStyle::primary(pal));
    FormStyle::setTextColor(m_panelText, FormStyle::secondary(pal));
    // The overlay and the banner take the palette in render(), so they are redrawn too.
    render();
}

QString CardKeysView::overlayText() const
{
    // Empty while the not-configured panel is shown.
    return showsList() ? m_overlay->shownText() : QString();
}

bool CardKeysView::showsOverlaySpinner() const
{
    return showsList() && m_overlay->showsSpinner();
}

void CardKeysView::render()
{
    // Without a configuration the panel replaces the whole list page, including search and chips.
    m_stack->setCurrentWidget(m_configured ? m_listPage : m_panel);
    const bool empty = m_vm->items().isEmpty();
    const bool loading = m_vm->isLoading();
    m_overlay->render(loading, empty, m_vm->error(), u"没有符合条件的卡密"_s, palette());
    m_banner->render(!empty, m_vm->copyText(), m_vm->error(), palette());
    // The small spinner shows only while more rows load under existing ones; the first load is the
    // overlay's.
    m_moreSpinner->setVisible(loading && !empty);
    placeOverlay();
}

void CardKeysView::placeOverlay()
{
    // Follows the list's current geometry, so it runs after show, resize and every render.
    m_overlay->place(m_list->geometry(), 320);
}
