/*
 * Builds the card-key section: a fixed-width left column with the title bar and list, a hairline,
 * and a stacked right side that switches between the empty state and a DetailPane. A click in the
 * list reaches select(). In two-pane mode, select() builds the detail through a process-wide
 * factory; in compact mode it passes the key to the open callback. The selected key is held as a
 * copy and kept current by the app-wide change and remove events. Only one sheet is up at a time,
 * tracked by a QPointer that goes null when that sheet is destroyed. Button visibility follows the
 * configuration and the router's multi-select flag.
 */
#include "UI/CardKeys/CardKeysScreen.h"

#include "UI/Look/BarToolButton.h"

#include "Core/AppEvents.h"
#include "Core/AppRouter.h"
#include "Platform/Icons.h"
#include "UI/CardKeys/CardKeyGenerateView.h"
#include "UI/CardKeys/CardKeysView.h"
#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "UI/CardKeys/CardKeyConfigSheet.h"
#include "UI/CardKeys/VPNConnectionsView.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/DetailPane.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/PageRefreshKey.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/SheetFrame.h"

#include <QEvent>
#include <QShortcut>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by every screen. It stays empty until setDetailFactory is called, and with no factory
// select() shows the empty state.
CardKeysScreen::DetailFactory &cardKeyDetailFactory()
{
    static CardKeysScreen::DetailFactory factory;
    return factory;
}

} // namespace

// Only later calls to select() use the new factory; a detail already shown stays.
void CardKeysScreen::setDetailFactory(DetailFactory factory)
{
    cardKeyDetailFactory() = std::move(factory);
}

CardKeysScreen::CardKeysScreen(QWidget *parent)
    : QWidget(parent)
    , m_router(new AppRouter(this))
{
    setObjectName(u"CardKeysScreen"_s);
    // The screen's own router is registered for this widget in PageContext.
    PageContext::setRouter(this, m_router);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The chained assignment keeps both the member and a short local name for the column.
    auto *left = m_left = new QWidget(this);
    left->setFixedWidth(kListWidth);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new TitleBar(u"卡密"_s, left);
    m_settings = barToolButton(u"卡密系统设置"_s, m_bar);
    m_settings->setObjectName(u"cardKeySettings"_s);
    connect(m_settings, &QToolButton::clicked, this, [this] { openConfig(); });
    m_connections = barToolButton(u"连接管理：VPN 在线连接"_s, m_bar);
    m_connections->setObjectName(u"cardKeyConnections"_s);
    connect(m_connections, &QToolButton::clicked, this, [this] { openConnections(); });
    m_selectMode = new QToolButton(m_bar);
    m_selectMode->setObjectName(u"cardKeySelectMode"_s);
    m_selectMode->setAutoRaise(true);
    m_selectMode->setCursor(Qt::PointingHandCursor);
    m_selectMode->setFocusPolicy(Qt::StrongFocus);
    m_selectMode->setFont(FormStyle::font(13));
    // The button only flips the router's flag. The title bar and the list react through
    // cardKeySelectingChanged.
    connect(m_selectMode, &QToolButton::clicked, this,
            [this] { m_router->setCardKeySelecting(!m_router->cardKeySelecting()); });
    m_generate = barToolButton(u"生成卡密"_s, m_bar);
    m_generate->setObjectName(u"cardKeyGenerate"_s);
    connect(m_generate, &QToolButton::clicked, this, [this] { openGenerate(); });
    m_bar->addTrailing(m_settings);
    m_bar->addTrailing(m_connections);
    m_bar->addTrailing(m_selectMode);
    m_bar->addTrailing(m_generate);
    column->addWidget(m_bar);
    // The list gets the router and two callbacks: its configure buttons open the config sheet, and
    // a row click selects that key here.
    m_list = new CardKeysView(
        m_router, [this] { openConfig(); }, [this](const CardKey &card) { select(card); }, left);
    column->addWidget(m_list, 1);
    row->addWidget(left);
    m_divider = new Hairline(Qt::Vertical, this);
    row->addWidget(m_divider);

    m_right = new QStackedWidget(this);
    m_empty = new QWidget(m_right);
    m_empty->setObjectName(u"cardKeyEmptyState"_s);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setSpacing(10);
    emptyColumn->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyIcon);
    m_emptyTitle = new QLabel(u"选择一张卡密"_s, m_empty);
    m_emptyTitle->setTextFormat(Qt::PlainText);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setFont(FormStyle::font(17, QFont::DemiBold));
    emptyColumn->addWidget(m_emptyTitle);
    m_emptyText = new QLabel(u"从左侧选择卡密查看详情和操作"_s, m_empty);
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setFont(FormStyle::font(13));
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    m_right->addWidget(m_empty);
    m_pane = new DetailPane(true, m_right);
    m_pane->setObjectName(u"cardKeyDetailPane"_s);
    m_right->addWidget(m_pane);
    row->addWidget(m_right, 1);
    connect(m_router, &AppRouter::cardKeySelectingChanged, this, &CardKeysScreen::refreshButtons);

    // A reload can follow a change of configuration, so the buttons' visibility is checked again.
    connect(&AppEvents::shared(), &AppEvents::cardKeysNeedReload, this, [this] { refreshConnectionsButton(); });
    // The chosen key as it is now, whichever page changed it.
    connect(&AppEvents::shared(), &AppEvents::cardKeyChanged, this, [this](const CardKey &card) {
        // Only the stored copy is replaced; the detail page is not rebuilt.
        if (m_selected && m_selected->code == card.code)
            m_selected = card;
    });
    connect(&AppEvents::shared(), &AppEvents::cardKeyRemoved, this, [this](const QString &code) {
        if (m_selected && m_selected->code == code)
            clearSelection();
    });
    // The refresh keys (the pull of a touch list): Ctrl+R, F5.
    new PageRefreshKey(this, [this] { m_list->refresh(); });
    // F5 fires only while focus is inside this screen, because of its WidgetWithChildrenShortcut
    // context.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setObjectName(u"cardKeysF5"_s);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { m_list->refresh(); });
    // Sets the icons and the initial button state before the first show, since the signals above
    // fire only on later changes.
    applyColors();
    refreshConnectionsButton();
}

CardKeysScreen::~CardKeysScreen() = default;

void CardKeysScreen::refreshConnectionsButton()
{
    refreshButtons();
}

void CardKeysScreen::refreshButtons()
{
    // The configuration is read fresh on every call, not cached.
    const bool configured = CardKeyConfig::isConfigured();
    const bool selecting = m_router->cardKeySelecting();
    m_connections->setVisible(configured);
    m_selectMode->setVisible(configured);
    m_selectMode->setText(selecting ? u"完成"_s : u"多选"_s);
    // Generating is offered only outside multi-select mode.
    m_generate->setVisible(configured && !selecting);
    // Before the system is connected there is no key to choose: the right
    // side stays blank beside the list's 去配置 panel.
    m_emptyIcon->setVisible(configured);
    m_emptyTitle->setVisible(configured);
    m_emptyText->setVisible(configured);
}

// While any sheet is up, whether generate, connections or config, that sheet is raised and
// returned instead of a new one.
SheetFrame *CardKeysScreen::openGenerate()
{
    if (m_sheet) {
        m_sheet->raise();
        return m_sheet;
    }
    auto *page = new CardKeyGenerateView(new CardKeyGenerateModel());
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Form);
    return m_sheet;
}

SheetFrame *CardKeysScreen::openConnections()
{
    if (m_sheet) {
        m_sheet->raise();
        return m_sheet;
    }
    auto *page = new VPNConnectionsView;
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Plain);
    // The connections sheet is resized to its ideal size after it is presented.
    m_sheet->resize(VPNConnectionsView::kIdeal);
    return m_sheet;
}

bool CardKeysScreen::showsEmptyState() const
{
    return m_right->currentWidget() == m_empty;
}

QString CardKeysScreen::emptyStateText() const
{
    // Empty while the title is hidden, which refreshButtons does when the system is not
    // configured.
    return m_emptyTitle->isHidden() ? QString() : m_emptyTitle->text();
}

SheetFrame *CardKeysScreen::shownSheet() const
{
    return m_sheet.data();
}

SheetFrame *CardKeysScreen::openConfig()
{
    if (m_sheet) {
        m_sheet->raise();
        return m_sheet;
    }
    // Saving in the sheet announces cardKeysNeedReload, which both this screen and the list
    // handle.
    auto *page = new CardKeyConfigSheet([] { Q_EMIT AppEvents::shared().cardKeysNeedReload(); });
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Plain);
    // What the sheet stored shows as soon as it is gone.
    QPointer<CardKeysView> list = m_list;
    // Either of them may already be gone when the sheet is destroyed, so both are guarded.
    QPointer<CardKeysScreen> self(this);
    connect(m_sheet, &QObject::destroyed, this, [list, self] {
        if (list)
            list->refreshConfiguration();
        if (self)
            self->refreshConnectionsButton();
    });
    return m_sheet;
}

// A non-empty callback turns on compact mode, and an empty one turns it off.
void CardKeysScreen::setCompact(OpenKey open)
{
    m_open = std::move(open);
    const bool compact = bool(m_open);
    m_list->setCompact(compact);
    m_divider->setVisible(!compact);
    m_right->setVisible(!compact);
    if (compact) {
        // The column drops its fixed 400-pixel width so it can fill the window.
        m_left->setMinimumWidth(0);
        m_left->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_left->setFixedWidth(kListWidth);
        // The selected key beside the list again, as it was or as it is now.
        if (m_selected && !m_detail)
            select(*m_selected);
    }
}

void CardKeysScreen::select(const CardKey &card)
{
    // This is worked out before m_selected is overwritten, since the comparison needs the previous
    // key.
    const bool sameKey = m_selected && m_selected->code == card.code;
    m_selected = card;
    m_list->setHighlighted(card.code);
    if (m_open) {
        // The pane is out of sight: it shows the key anew when it widens, so
        // what the key's page does meanwhile shows there, unless an update
        // of its own still runs.
        if (!sameKey || PageHold::of(m_detail) == PageHold::Kind::None) {
            m_detail = nullptr;
            m_pane->setContent(nullptr);
        }
        // The callback runs on every select, even for the key already selected.
        m_open(card);
        return;
    }
    if (sameKey && m_detail)
        return; // the detail keeps its own state while the same code stays selected
    // Any old detail leaves the pane before the factory builds a new one.
    m_detail = nullptr;
    m_pane->setContent(nullptr);
    // With no factory, or one that returns null, the empty state shows.
    if (const DetailFactory &factory = cardKeyDetailFactory())
        m_detail = factory(card, m_pane);
    if (m_detail) {
        m_pane->setContent(m_detail);
        m_right->setCurrentWidget(m_pane);
    } else {
        m_right->setCurrentWidget(m_empty);
    }
}

// Clears the highlight and the detail together with the stored key, so nothing is left pointing at
// a removed key.
void CardKeysScreen::clearSelection()
{
    m_selected.reset();
    m_list->setHighlighted(QString());
    m_detail = nullptr;
    m_pane->setContent(nullptr);
    m_right->setCurrentWidget(m_empty);
}

void CardKeysScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icons are tinted pixmaps, fixed to the colours of the palette they were made with, so
    // they are rebuilt when it changes.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void CardKeysScreen::applyColors()
{
    const QPalette &pal = palette();
    m_settings->setIcon(Icons::tinted(u"gearshape"_s, FormStyle::primary(pal, 0.75)));
    m_connections->setIcon(Icons::tinted(u"network"_s, FormStyle::primary(pal, 0.75)));
    m_generate->setIcon(Icons::tinted(u"plus"_s, FormStyle::primary(pal, 0.75)));
    // Drawn at the widget's device pixel ratio so the 40-point icon stays sharp.
    m_emptyIcon->setPixmap(Icons::pixmap(u"key.horizontal"_s, 40, FormStyle::tertiary(pal), devicePixelRatioF()));
    FormStyle::setTextColor(m_emptyTitle, FormStyle::primary(pal));
    FormStyle::setTextColor(m_emptyText, FormStyle::secondary(pal));
}
