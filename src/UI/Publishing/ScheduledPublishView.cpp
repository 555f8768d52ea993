/*
 * Builds the scheduled publishing page and keeps it in step with two view models. Each changed
 * signal from the rules or the accounts goes through render, which sets the totals, reuses or
 * trims the cards and chooses what the overlay shows. Showing the widget starts refreshLoop under
 * a new generation number and cancel token. Hiding or destroying it calls stopLoop, which bumps
 * the generation and cancels, so a loop still suspended finds itself stale and returns. Editors,
 * confirmations and alerts opened from the page are held in QPointer fields, so a closed one reads
 * as null.
 */
#include "UI/Publishing/ScheduledPublishView.h"

#include "Features/Publishing/PublishAccountsVM.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/RuleCard.h"
#include "UI/Publishing/RuleEditView.h"
#include "UI/Publishing/RuleGridLayout.h"
#include "UI/Publishing/RuleStatTile.h"
#include "UI/Form/FormConfirmBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The editor's "after save": the list loads again, visibly, and the editor waits for it.
QCoro::Task<void> scheduledReloadAfterSave(QPointer<ScheduledRulesViewModel> vm)
{
    // The view model is held through a QPointer taken when the editor opened, so if it is gone by
    // the time the editor saves, nothing reloads.
    if (vm)
        co_await vm->reload(false);
}

} // namespace

ScheduledPublishView::ScheduledPublishView(QWidget *parent)
    : QWidget(parent)
    , m_vm(new ScheduledRulesViewModel(this))
    , m_accounts(new PublishAccountsVM(this))
    , m_sleeper(scheduledSleep)
{
    setObjectName(u"ScheduledPublishView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TitleBar(u"定时发布"_s, this);
    m_refresh = barToolButton(u"刷新 (F5)"_s, m_bar);
    m_refresh->setObjectName(u"rulesRefresh"_s);
    m_bar->addTrailing(m_refresh);
    m_add = barToolButton(u"新建规则"_s, m_bar);
    m_add->setObjectName(u"rulesAdd"_s);
    m_bar->addTrailing(m_add);
    column->addWidget(m_bar);
    // A visible reload that failed over shown rules: the rules stay, the
    // error shows above them with 重试.
    m_banner = new ListBanner(u"rules"_s, [this] { m_vm->reload(false); }, this);
    column->addWidget(m_banner);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget(m_scroll);
    m_content->setAutoFillBackground(false);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(24, 24, 24, 24);
    content->setSpacing(16);

    m_totals = new QWidget(m_content);
    m_totals->setObjectName(u"rulesTotals"_s);
    auto *totals = new QHBoxLayout(m_totals);
    totals->setContentsMargins(0, 0, 0, 0);
    totals->setSpacing(14);
    // Order matters: render sets index 0 to the rule count, 1 to the enabled count and 2 to the
    // published total. The first has an invalid colour, so it draws in the accent.
    m_tiles = {new RuleStatTile(u"calendar.badge.clock"_s, u"规则"_s, QColor(), m_totals),
               new RuleStatTile(u"play.circle"_s, u"启用中"_s, NamedColor::green(), m_totals),
               new RuleStatTile(u"paperplane.fill"_s, u"累计发布"_s, NamedColor::orange(), m_totals)};
    for (RuleStatTile *tile : std::as_const(m_tiles))
        totals->addWidget(tile, 1);
    content->addWidget(m_totals);

    m_gridHost = new QWidget(m_content);
    m_gridHost->setObjectName(u"rulesGrid"_s);
    m_grid = new RuleGridLayout(m_gridHost);
    content->addWidget(m_gridHost);
    // The stretch keeps the totals and the grid at the top when they are shorter than the
    // viewport.
    content->addStretch(1);
    m_scroll->setWidget(m_content);
    // The scroll area fills what it holds; the page paints its own background.
    m_content->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // The overlay is a direct child of the page, outside the scroll area and any layout, so
    // placeOverlay must size it and raise it over everything below the title bar.
    m_overlay = new QWidget(this);
    auto *overlay = new QVBoxLayout(m_overlay);
    overlay->setContentsMargins(16, 16, 16, 16);
    overlay->setSpacing(10);
    overlay->addStretch(1);
    m_spinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlay->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_emptySymbol = new QLabel(m_overlay);
    overlay->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setObjectName(u"rulesOverlayText"_s);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setFont(FormStyle::font(13));
    overlay->addWidget(m_overlayText, 0, Qt::AlignHCenter);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->reload(false); }, m_overlay);
    m_retry->setObjectName(u"rulesRetry"_s);
    overlay->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_first = new FormButton(u"新建第一条规则"_s, FormButton::Look::Plain, [this] { openCreator(); }, m_overlay);
    m_first->setPrimary(true);
    m_first->setObjectName(u"rulesFirst"_s);
    overlay->addWidget(m_first, 0, Qt::AlignHCenter);
    overlay->addStretch(1);

    // accountsChanged also re-renders because each card receives the account list in setRule.
    connect(m_vm, &ScheduledRulesViewModel::changed, this, &ScheduledPublishView::render);
    connect(m_vm, &ScheduledRulesViewModel::alertRaised, this, &ScheduledPublishView::presentAlert);
    connect(m_accounts, &PublishAccountsVM::accountsChanged, this, &ScheduledPublishView::render);
    // The refresh button, F5, 重试 and the banner all call reload(false), while the loop's own
    // reloads pass true.
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_vm->reload(false); });
    connect(m_add, &QToolButton::clicked, this, [this] { openCreator(); });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 fires only while focus is inside this page.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { m_vm->reload(false); });
    // applyColors ends in render, so the overlay already shows the right state before any signal
    // arrives.
    applyColors();
}

ScheduledPublishView::~ScheduledPublishView()
{
    // Requests cancelled here may answer at once: nothing of the page redraws.
    disconnect(m_vm, nullptr, this, nullptr);
    disconnect(m_accounts, nullptr, this, nullptr);
    stopLoop();
}

QString ScheduledPublishView::overlayText() const
{
    // Returns empty while the overlay is hidden (rules shown) or the text is hidden (spinner
    // shown). isVisibleTo checks visibility relative to the page, so it answers even while the
    // page itself is not on screen.
    return m_overlay->isVisibleTo(this) && m_overlayText->isVisibleTo(m_overlay) ? m_overlayText->text() : QString();
}

bool ScheduledPublishView::showsSpinner() const
{
    return m_overlay->isVisibleTo(this) && m_spinner->isVisibleTo(m_overlay);
}

void ScheduledPublishView::render()
{
    const QList<ScheduledRule> &rules = m_vm->rules();
    qint64 enabled = 0;
    qint64 published = 0;
    // Enabled rules are counted and publishedCount is summed in one pass. With three rules, two
    // enabled, and counts 3, 0 and 5, the tiles read 3, 2 and 8.
    for (const ScheduledRule &r : rules) {
        enabled += r.enabled ? 1 : 0;
        published += r.publishedCount;
    }
    m_totals->setVisible(!rules.isEmpty());
    m_tiles.at(0)->setValue(rules.size());
    m_tiles.at(1)->setValue(enabled);
    m_tiles.at(2)->setValue(published);

    // Cards are reused by position. Surplus cards are deleted from the end and missing ones are
    // created, then every card gets the rule at its index.
    while (m_cards.size() > rules.size())
        delete m_cards.takeLast();
    while (m_cards.size() < rules.size()) {
        auto *card = new RuleCard(m_gridHost);
        // Each action reads the rule the card shows at that moment.
        connect(card, &RuleCard::toggled, this, [this, card](bool on) { m_vm->toggle(card->rule().id, on); });
        connect(card, &RuleCard::editRequested, this, [this, card] { openEditor(card->rule()); });
        connect(card, &RuleCard::runRequested, this, [this, card] { askRun(card->rule()); });
        connect(card, &RuleCard::deleteRequested, this, [this, card] { askDelete(card->rule()); });
        m_grid->addWidget(card);
        // A child added to a host that is already visible stays hidden until shown explicitly.
        card->show();
        m_cards.append(card);
    }
    const QList<Account> &accounts = m_accounts->accounts();
    for (qsizetype i = 0; i < rules.size(); ++i)
        m_cards.at(i)->setRule(rules.at(i), m_vm->isBusy(rules.at(i)), accounts);

    const bool empty = rules.isEmpty();
    // The accounts load before the first load of the rules: the spinner shows then too.
    const bool spinner = empty && (m_vm->isLoading() || m_awaitingAccounts);
    // The overlay appears only with no rules, in one of three states: the spinner while loading,
    // the error with 重试, or the empty text with 新建第一条规则. Loading takes precedence over an error,
    // and an error over the blank state.
    const bool error = empty && !spinner && m_vm->error().has_value();
    const bool blank = empty && !spinner && !error;
    m_overlay->setVisible(empty);
    m_spinner->setVisible(spinner);
    m_emptySymbol->setVisible(blank);
    m_overlayText->setVisible(!spinner);
    // The empty text is set even when the label is hidden under the spinner; only the error case
    // changes it.
    m_overlayText->setText(error ? *m_vm->error() : u"还没有定时发布规则"_s);
    FormStyle::setTextColor(m_overlayText, error ? FormStyle::red(palette()) : FormStyle::secondary(palette()));
    m_retry->setVisible(error);
    m_first->setVisible(blank);
    // The banner is told whether rules are shown, together with the current error.
    m_banner->render(!empty, QString(), m_vm->error(), palette());
    // Placing the overlay again also raises it above the scroll area after every render.
    placeOverlay();
}

void ScheduledPublishView::placeOverlay()
{
    // The overlay covers the page below the title bar; its height is clamped at 0 when the page is
    // shorter than the bar.
    m_overlay->setGeometry(0, m_bar->height(), width(), std::max(0, height() - m_bar->height()));
    m_overlay->raise();
}

SheetFrame *ScheduledPublishView::presentEditor(RuleEditView *editor)
{
    editor->followAccounts(m_accounts);
    auto *frame = new SheetFrame(editor, SheetFrame::SizeClass::Form, this);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet opens at least at the editor's ideal size, and larger if its own hint asks for
    // more.
    frame->resize(frame->sizeHint().expandedTo(RuleEditView::kIdealSize));
    frame->open();
    // The sheet deletes itself on close, after which the QPointer reads null and a new editor may
    // open.
    m_sheet = frame;
    return frame;
}

SheetFrame *ScheduledPublishView::openCreator()
{
    // Only one editor at a time: a second request returns the sheet already open.
    if (m_sheet)
        return m_sheet;
    QPointer<ScheduledRulesViewModel> vm(m_vm);
    // No rule is passed here, unlike openEditor, which passes the card's rule.
    return presentEditor(new RuleEditView(std::nullopt, m_accounts->accounts(), [vm] {
        return scheduledReloadAfterSave(vm);
    }));
}

SheetFrame *ScheduledPublishView::openEditor(const ScheduledRule &rule)
{
    if (m_sheet)
        return m_sheet;
    QPointer<ScheduledRulesViewModel> vm(m_vm);
    return presentEditor(new RuleEditView(rule, m_accounts->accounts(), [vm] { return scheduledReloadAfterSave(vm); }));
}

FormConfirmBox *ScheduledPublishView::askRun(const ScheduledRule &rule)
{
    // The rule is captured by value, so confirming runs the rule as it was when the question was
    // asked, even if the list has changed since.
    QPointer<ScheduledRulesViewModel> vm(m_vm);
    m_confirm = ConfirmDialog::ask(this, u"立即执行「"_s + rule.name + u"」？"_s,
                                   u"会马上按这条规则发布一轮，不影响原来的定时计划。"_s, u"立即执行"_s, false,
                                   [vm, rule] {
                                       if (vm)
                                           vm->run(rule);
                                   });
    return m_confirm;
}

FormConfirmBox *ScheduledPublishView::askDelete(const ScheduledRule &rule)
{
    QPointer<ScheduledRulesViewModel> vm(m_vm);
    // Only the id is kept for the delete callback.
    const qint64 id = rule.id;
    m_confirm = ConfirmDialog::present(this, u"删除这条定时发布规则？"_s, u"已发布的商品不受影响。"_s, u"删除"_s,
                                       [vm, id] {
                                           if (vm)
                                               vm->remove(id);
                                       });
    return m_confirm;
}

void ScheduledPublishView::presentAlert(const ResultAlert &alert)
{
    // A newer alert replaces one still open; done(0) closes the old box before the new one is
    // presented.
    if (m_alertBox)
        m_alertBox->done(0);
    m_alertBox = ResultAlertBox::present(alert, this);
}

void ScheduledPublishView::stopLoop()
{
    // Bumping the generation makes live() false in any loop already running. The cancelled token
    // is the one that loop handed to its sleep and its reloads.
    ++m_loopGeneration;
    m_loopRunning = false;
    m_loopCancel.cancel();
}

QCoro::Task<void> ScheduledPublishView::refreshLoop(int generation, CancelToken cancel)
{
    // self detects the page being destroyed during any await. live() also requires this loop to be
    // the current generation and its token uncancelled. Capturing by reference works because self,
    // cancel and live are all locals in the same coroutine frame.
    QPointer<ScheduledPublishView> self(this);
    const auto live = [&self, &cancel, generation] {
        return self && self->m_loopGeneration == generation && !cancel.isCancelled();
    };
    // Set before the accounts load so that render shows the spinner on an empty page in the
    // meantime.
    m_awaitingAccounts = true;
    QCoro::Task<void> accounts = m_accounts->load();
    co_await std::move(accounts);
    // Once the page is known to exist, the flag is cleared even if this loop has been superseded,
    // so a stale loop cannot leave the spinner stuck.
    if (!self)
        co_return;
    m_awaitingAccounts = false;
    if (!live())
        co_return;
    // The first load goes through start with the token; every later pass is a reload.
    QCoro::Task<void> first = m_vm->start(cancel);
    co_await std::move(first);
    while (live()) {
        // The pause is chosen before each sleep from the current busy state: 2 s if any rule is
        // busy, else 6 s. It is timed from the end of the previous reload.
        const std::chrono::milliseconds pause = m_vm->anyBusy() ? kBusyPause : kIdlePause;
        // A local copy is called, so setSleeper during a wait cannot replace the function object
        // this call runs from.
        const ScheduledSleeper sleeper = m_sleeper;
        QCoro::Task<void> nap = sleeper(pause, cancel);
        co_await std::move(nap);
        if (!live())
            co_return;
        QCoro::Task<void> refresh = m_vm->reload(true, cancel);
        co_await std::move(refresh);
    }
}

void ScheduledPublishView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only one loop per shown period; a repeated showEvent while the loop runs starts no second
    // one.
    if (!m_loopRunning) {
        m_loopCancel = CancelToken::make();
        m_loopRunning = true;
        // The returned task is not kept. The coroutine runs on by itself and checks its generation
        // and token to know when to stop.
        refreshLoop(++m_loopGeneration, m_loopCancel);
    }
    // Rendering on show lets the overlay reflect the loading state at once.
    render();
}

void ScheduledPublishView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding ends the loop, so no reloads are sent while the page is hidden; the next show starts
    // a fresh loop.
    stopLoop();
}

void ScheduledPublishView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The overlay is outside any layout, so a resize must place it by hand.
    placeOverlay();
}

void ScheduledPublishView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change re-tints the icons and recolours the overlay text through applyColors.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ScheduledPublishView::applyColors()
{
    const QPalette &pal = palette();
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(pal, 0.75)));
    m_add->setIcon(Icons::tinted(u"plus"_s, FormStyle::primary(pal, 0.75)));
    m_emptySymbol->setPixmap(
        Icons::pixmap(u"calendar.badge.clock"_s, 40, FormStyle::tertiary(pal), devicePixelRatioF()));
    render();
}

void ScheduledPublishView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The page fills its own background; the scroll area, viewport and content were set not to
    // fill theirs, so this colour shows through them.
    p.fillRect(rect(), FormStyle::pageBackground(palette()));
}
