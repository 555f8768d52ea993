/*
 * Hosts a navigation stack: a header with a back button and a title, above a QStackedWidget whose
 * first page wraps the root widget and whose later pages mirror the path of the host's own
 * AppRouter. Each path change runs syncPages, which keeps the leading pages whose values are
 * unchanged, deletes the rest and builds new ones through makePage: a registered factory first,
 * then the built-in pages, then a PendingPage. Back requests from the button, Alt+Left, Backspace
 * outside text, Escape in compact mode or a page's own back control all go through goBack, which
 * lets PageHold decide before the router pops. In compact chrome the host's header hides whenever
 * the top page draws its own.
 */
#include "UI/Shell/StackHost.h"

#include "Core/AppRouter.h"
#include "Models/Account.h"
#include "Models/ShopItem.h"
#include "UI/AI/AIChannelsView.h"
#include "UI/AI/AgentsPage.h"
#include "UI/Accounts/AccountDetailView.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Form/FormPage.h"
#include "UI/ImagePacks/ImagePacksScreen.h"
#include "UI/Items/ItemDetailView.h"
#include "UI/Items/ItemsPage.h"
#include "UI/Look/FormStyle.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/PendingPage.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/PageContext.h"
#include "UI/Orders/OrderPage.h"
#include "UI/Overview/OverviewScreen.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Pages/PushedPage.h"
#include "UI/Publishing/BatchPublishView.h"
#include "UI/Publishing/MaterialsPage.h"
#include "UI/Publishing/PublishLogsView.h"
#include "UI/Publishing/ScheduledPublishView.h"
#include "UI/Publishing/SinglePublishView.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include "Platform/Appearance.h"
#include "UI/Look/PageBackButton.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStackHeaderHeight = 52;

// Function-local static: one table of registered factories shared by every StackHost, built on
// first use.
QHash<QString, StackHost::PageFactory> &routeFactories()
{
    static QHash<QString, StackHost::PageFactory> table;
    return table;
}

// What a page is called on the placeholder shown when no page is built for its name.
QString pageTitle(const QString &pageName)
{
    static const QHash<QString, QString> titles = {
        {u"OrderPage"_s, u"订单详情"_s},      {u"AccountDetailView"_s, u"账号详情"_s},
        {u"ItemDetailView"_s, u"商品详情"_s},       {u"CardKeyDetailView"_s, u"卡密详情"_s},
        {u"OverviewScreen"_s, u"订单统计"_s},      {u"RiskLogsView"_s, u"风控日志"_s},
        {u"ItemsPage"_s, u"商品"_s},                {u"CardsPage"_s, u"发货卡片"_s},
        {u"AgentsPage"_s, u"AI 客服"_s},            {u"MaterialsPage"_s, u"素材库"_s},
        {u"SinglePublishView"_s, u"单品发布"_s},    {u"BatchPublishView"_s, u"批量发布"_s},
        {u"ScheduledPublishView"_s, u"定时发布"_s}, {u"PublishLogsView"_s, u"发布记录"_s},
        {u"AIChannelsView"_s, u"AI 通道"_s},        {u"GenerationLogsView"_s, u"生成记录"_s},
        {u"ImagePacksScreen"_s, u"图片库"_s},
    };
    // An unknown name comes back unchanged, so the placeholder shows the page name itself.
    return titles.value(pageName, pageName);
}

// The pages that are part of the application already.
QWidget *builtInPage(const QString &pageName, const QVariant &value)
{
    if (pageName == u"RiskLogsView"_s)
        return new RiskLogsView;
    if (pageName == u"CardsPage"_s)
        return new CardsPage;
    if (pageName == u"AgentsPage"_s)
        return new AgentsPage;
    if (pageName == u"AIChannelsView"_s)
        return new AIChannelsView;
    if (pageName == u"OverviewScreen"_s)
        return new OverviewScreen;
    // The pushed QString is taken as the order's identifier; the page reads from the shared
    // coordinator's store.
    if (pageName == u"OrderPage"_s)
        return new OrderPage(value.toString(), Coordinator::shared().store());
    if (pageName == u"SinglePublishView"_s)
        return new SinglePublishView;
    if (pageName == u"ItemsPage"_s)
        return new ItemsPage;
    // The pushed item's own copy: what its page changes stays on the page.
    if (pageName == u"ItemDetailView"_s)
        return new ItemDetailView(value.value<ShopItem>());
    if (pageName == u"MaterialsPage"_s)
        return new MaterialsPage;
    if (pageName == u"ImagePacksScreen"_s)
        return new ImagePacksScreen;
    if (pageName == u"BatchPublishView"_s)
        return new BatchPublishView;
    if (pageName == u"PublishLogsView"_s)
        return new PublishLogsView;
    if (pageName == u"ScheduledPublishView"_s)
        return new ScheduledPublishView;
    if (pageName == u"PushedPage"_s)
        return value.value<PushedPage>().make ? value.value<PushedPage>().make() : nullptr;
    // An account opened from elsewhere: what its page reads back stays on it.
    if (pageName == u"AccountDetailView"_s)
        return new AccountDetailView(value.value<Account>());
    if (pageName == u"CardKeyDetailView"_s)
        return new CardKeyDetailView(value.value<CardKey>());
    // nullptr here makes makePage fall back to a PendingPage with the page's title.
    return nullptr;
}

bool isTextInput(const QWidget *w)
{
    // Backspace pops only when focus is outside these editors, so deleting text never leaves the
    // page.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w);
}

} // namespace

StackHost::StackHost(const QString &title, bool card, int maxWidth, QWidget *root, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_router(new AppRouter(this))
{
    setObjectName(u"StackHost"_s);
    // Pages below find the stack they are pushed on through PageContext.
    PageContext::setRouter(this, m_router);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(u"stackHeader"_s);
    m_header->setFixedHeight(kStackHeaderHeight);
    // The filter paints the header's background and its bottom separator line; see eventFilter.
    m_header->installEventFilter(this);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(14, 0, 18, 0);
    row->setSpacing(6);
    // The back button every pushed page shows (TitleBar has the same).
    m_back = new PageBackButton(m_header);
    m_back->setObjectName(u"stackBack"_s);
    connect(m_back, &QToolButton::clicked, this, &StackHost::goBack);
    row->addWidget(m_back);
    m_titleLabel = new QLabel(title, m_header);
    PlainText::setPlain(m_titleLabel);
    m_titleLabel->setFont(FormStyle::font(17, QFont::DemiBold));
    row->addWidget(m_titleLabel);
    row->addStretch(1);
    column->addWidget(m_header);

    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    // The root page always stays at index 0 of m_pages: syncPages keeps at least keep + 1 pages,
    // so it is never popped.
    auto *rootPage = new PageFrame(root, maxWidth, card);
    rootPage->setObjectName(u"stackRoot"_s);
    m_pages.append(rootPage);
    m_stack->addWidget(rootPage);

    // Back from the keyboard: Alt+Left anywhere, Backspace outside text.
    auto *back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    // Active only while focus is inside this host, so two hosts in one window never both pop on
    // one key press.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, &StackHost::goBack);
    auto *backspace = new QShortcut(QKeySequence(Qt::Key_Backspace), this);
    backspace->setContext(Qt::WidgetWithChildrenShortcut);
    connect(backspace, &QShortcut::activated, this, [this] {
        if (!isTextInput(QApplication::focusWidget()))
            goBack();
    });

    connect(m_router, &AppRouter::pathChanged, this, &StackHost::syncPages);
    applyColors();
    // Run once now so the stack matches whatever path the router holds at construction.
    syncPages();
}

StackHost::~StackHost() = default;

PageFrame *StackHost::currentPage() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last();
}

AppRouter *StackHost::routerFor(const QWidget *widget)
{
    return PageContext::router(widget);
}

QString StackHost::routePage(SettingsRoute route)
{
    switch (route) {
    case SettingsRoute::accounts:
    case SettingsRoute::theme:
    case SettingsRoute::preferences:
        // These routes name no stacked page: makePage turns the empty name into an untitled
        // PendingPage.
        return {};
    case SettingsRoute::imagePacks:
        return u"ImagePacksScreen"_s;
    case SettingsRoute::orderOverview:
        return u"OverviewScreen"_s;
    case SettingsRoute::riskLogs:
        return u"RiskLogsView"_s;
    case SettingsRoute::items:
        return u"ItemsPage"_s;
    case SettingsRoute::cards:
        return u"CardsPage"_s;
    case SettingsRoute::agents:
        return u"AgentsPage"_s;
    case SettingsRoute::materials:
        return u"MaterialsPage"_s;
    case SettingsRoute::singlePublish:
        return u"SinglePublishView"_s;
    case SettingsRoute::batchPublish:
        return u"BatchPublishView"_s;
    case SettingsRoute::scheduledPublish:
        return u"ScheduledPublishView"_s;
    case SettingsRoute::publishLogs:
        return u"PublishLogsView"_s;
    case SettingsRoute::aiChannels:
        return u"AIChannelsView"_s;
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString StackHost::valuePage(QMetaType type)
{
    // A plain QString value opens an order page.
    if (type == QMetaType::fromType<QString>())
        return u"OrderPage"_s;
    if (type == QMetaType::fromType<Account>())
        return u"AccountDetailView"_s;
    if (type == QMetaType::fromType<ShopItem>())
        return u"ItemDetailView"_s;
    if (type == QMetaType::fromType<PushedPage>())
        return u"PushedPage"_s;
    if (type == QMetaType::fromType<CardKey>())
        return u"CardKeyDetailView"_s;
    return {};
}

void StackHost::setPageFactory(const QString &pageName, PageFactory factory)
{
    // A null factory removes the registration, so the name falls back to its built-in page or
    // placeholder.
    if (factory)
        routeFactories().insert(pageName, std::move(factory));
    else
        routeFactories().remove(pageName);
}

QWidget *StackHost::makePage(const QVariant &value, AppRouter *router)
{
    // SettingsRoute values pick a page by their enumerator; all other values pick one by their
    // type alone.
    const QString name = value.metaType() == QMetaType::fromType<SettingsRoute>()
                             ? routePage(value.value<SettingsRoute>())
                             : valuePage(value.metaType());
    if (name.isEmpty())
        return new PendingPage(QString()); // a route that opens nothing
    // A factory may return nullptr to decline; the built-in page is tried next.
    if (const PageFactory factory = routeFactories().value(name)) {
        if (QWidget *page = factory(value, router))
            return page;
    }
    if (QWidget *page = builtInPage(name, value))
        return page;
    return new PendingPage(pageTitle(name));
}

void StackHost::syncPages()
{
    const QVariantList &path = m_router->path();
    // Keep the pages whose values are still at the same place; rebuild the rest.
    qsizetype keep = 0;
    // Page i + 1 shows path entry i. Example: shown [A, B, C], new [A, D]: keep is 1, so the pages
    // for B and C are removed, the root and A stay, and a page is built for D.
    while (keep < m_shownPath.size() && keep < path.size() && m_shownPath.at(keep) == path.at(keep))
        ++keep;
    const bool popped = m_pages.size() > keep + 1;
    while (m_pages.size() > keep + 1) {
        PageFrame *page = m_pages.takeLast();
        m_coveredFocus.remove(page);
        m_stack->removeWidget(page);
        // deleteLater destroys the page only after the current event is done, not inside this
        // call.
        page->deleteLater();
    }
    // The page about to be covered keeps who had the keyboard on it.
    if (path.size() > keep && !m_pages.isEmpty())
        m_coveredFocus.insert(m_pages.last(), FocusMemo::take(m_pages.last()));
    for (qsizetype i = keep; i < path.size(); ++i) {
        QWidget *content = makePage(path.at(i), m_router);
        // A page's own back control pops it, as long as it is the top page.
        QPointer<QWidget> pushed(content);
        // The action checks that its page still exists and is still on top; a stale back from a
        // covered page does nothing.
        const PageContext::Action back = [this, pushed] {
            if (pushed && !m_pages.isEmpty() && m_pages.last()->isAncestorOf(pushed))
                goBack();
        };
        PageContext::setBackAction(content, back);
        if (auto *form = qobject_cast<FormPage *>(content)) {
            form->setDismiss(back);
            // Its own header is the only one here: it shows the way back.
            if (m_compactChrome)
                form->setForceBack(true);
        } else if (m_compactChrome) {
            if (auto *bar = content->findChild<TitleBar *>())
                bar->setBackAction(back);
        }
        // Pushed pages share one maximum width and never use the card frame, unlike the root page.
        auto *page = new PageFrame(content, kPushedMaxWidth, false);
        page->setObjectName(u"stackPage"_s);
        m_pages.append(page);
        m_stack->addWidget(page);
    }
    m_shownPath = path;
    m_stack->setCurrentWidget(m_pages.last());
    // At the root there is nowhere to go back to.
    m_back->setVisible(!path.isEmpty());
    syncHeader();
    // Back on a page: the control that opened the page above has the keyboard again.
    if (popped && path.size() == keep)
        m_coveredFocus.take(m_pages.last()).restore();
}

bool StackHost::goBack()
{
    // At the root, or with no pushed page built, there is nothing to pop.
    if (m_router->isEmpty() || m_pages.size() < 2)
        return false;
    // The page on top goes only when it holds nothing, or the operator gives
    // its edits up; a page at work stays until its work is done.
    const QPointer<PageFrame> top(m_pages.last());
    // The pop may run later, after a confirmation, so the callback checks again that this page is
    // still on top before popping the router.
    return PageHold::leave(top->content(), [this, top] {
        if (top && !m_pages.isEmpty() && m_pages.last() == top && !m_router->isEmpty())
            m_router->pop();
    });
}

bool StackHost::holdsWork() const
{
    // Starts at 1: the root page never counts as holding work.
    for (qsizetype i = 1; i < m_pages.size(); ++i) {
        if (PageHold::of(m_pages.at(i)->content()) != PageHold::Kind::None)
            return true;
    }
    return false;
}

void StackHost::setCompactChrome(bool compact)
{
    m_compactChrome = compact;
    syncHeader();
}

void StackHost::syncHeader()
{
    const QVariantList &path = m_router->path();
    // In full chrome the header always shows the host's fixed title, whatever page is on top.
    if (!m_compactChrome) {
        m_titleLabel->setText(m_title);
        m_header->show();
        return;
    }
    QWidget *content = path.isEmpty() ? nullptr : m_pages.last()->content();
    // With an empty path, content is null and counts as own chrome, so in compact mode the header
    // is hidden at the root.
    const bool ownChrome = !content || qobject_cast<FormPage *>(content) || content->findChild<TitleBar *>();
    if (content) {
        const QVariant &top = path.last();
        const QString name = top.metaType() == QMetaType::fromType<SettingsRoute>()
                                 ? routePage(top.value<SettingsRoute>())
                                 : valuePage(top.metaType());
        m_titleLabel->setText(pageTitle(name));
    }
    m_header->setVisible(!ownChrome);
}

void StackHost::keyPressEvent(QKeyEvent *event)
{
    // Escape goes back only with no modifiers and only above the root, in compact chrome, where
    // the host's header may be hidden.
    if (m_compactChrome && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && !m_router->isEmpty()) {
        goBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool StackHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header && event->type() == QEvent::Paint) {
        QPainter p(m_header);
        // The background comes from the host's palette, not the header's, so both repaint together
        // after a palette change.
        p.fillRect(m_header->rect(), FormStyle::textBackground(palette()));
        p.fillRect(QRect(0, m_header->height() - 1, m_header->width(), 1), Appearance::separator(this));
    }
    return QWidget::eventFilter(watched, event);
}

void StackHost::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void StackHost::applyColors()
{
    QPalette pal = m_titleLabel->palette();
    // The title colour follows the host's palette; changeEvent calls this again on each palette
    // change.
    pal.setColor(QPalette::WindowText, FormStyle::primary(palette()));
    m_titleLabel->setPalette(pal);
}

#include "moc_StackHost.cpp"
