/*
 * Builds the fixed-width left column: a top spacer, the current-account button, the section tiles
 * of groups() in a scroll area with a hairline between groups, the theme and logout entries, and
 * the version label. The rail never changes section by itself. A tile click goes through choose(),
 * which only emits signals, and the highlight moves only when setSection is called from outside.
 * The avatar is rebuilt from the ChatStore by refreshAccount, which runs on construction, on the
 * store's changed and selectedAccountIdChanged signals, and on setUsername.
 */
#include "UI/Shell/Rail.h"

#include "Core/AppInfo.h"
#include "Core/ChatStore.h"
#include "UI/Chat/AccountSwitcher.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/RailAccountButton.h"
#include "UI/Shell/RailItem.h"
#include "Platform/Appearance.h"
#include "UI/Look/Hairline.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Vertical spacing in pixels, from top to bottom: above and below the avatar, between tiles, then
// below the list and around the version line. The side inset is shared by the tile list and the
// bottom entries.
constexpr int kRailTopSpace = 14;
constexpr int kBelowAccount = 12;
constexpr int kRailTileSpacing = 6;
constexpr int kRailSideInset = 8;
constexpr int kDividerInset = 16;
constexpr int kDividerGap = 8;
constexpr int kBelowList = 10;
constexpr int kAboveVersion = 6;
constexpr int kBelowVersion = 14;

} // namespace

// A null store is accepted. No store signals are connected, currentAccount() yields nothing and
// othersUnread() yields 0, so the tooltip falls back to the username.
Rail::Rail(ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("Rail"));
    setFixedWidth(kWidth);
    setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topSpace = new QWidget(this);
    m_topSpace->setFixedHeight(kRailTopSpace);
    column->addWidget(m_topSpace);

    m_account = new RailAccountButton(store, this);
    column->addWidget(m_account, 0, Qt::AlignHCenter);
    column->addSpacing(kBelowAccount);
    connect(m_account, &QAbstractButton::clicked, this, &Rail::toggleSwitcher);
    m_account->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens the menu at the click point, converted from button to screen coordinates. With no menu
    // set, or once it has been destroyed, m_accountMenu is null and nothing opens.
    connect(m_account, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_accountMenu)
            m_accountMenu->popup(m_account->mapToGlobal(at));
    });

    // Created without a parent; setWidget below hands it to the scroll area, which takes
    // ownership.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("RailList"));
    auto *tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(kRailSideInset, 0, kRailSideInset, 0);
    tiles->setSpacing(kRailTileSpacing);
    bool first = true;
    for (const QList<Section> &group : groups()) {
        // Dividers go only between groups, so three groups get two. The insets passed are
        // kDividerInset less the list's own side margin, 16 − 8 = 8, so together with that margin
        // they add up to kDividerInset.
        if (!first)
            tiles->addWidget(new Hairline({.leading = kDividerInset - kRailSideInset, .trailing = kDividerInset - kRailSideInset, .gap = kDividerGap}, list));
        first = false;
        for (Section section : group) {
            auto *item = new RailItem(section, list);
            // Tiles are keyed by section position, so tile() finds only sections listed in
            // groups(); any other section gets null.
            m_tiles.insert(section.position(), item);
            tiles->addWidget(item, 0, Qt::AlignHCenter);
            connect(item, &QAbstractButton::clicked, this, [this, section] { choose(section); });
        }
    }
    // Keeps the tiles packed at the top when the scroll area is taller than the list.
    tiles->addStretch(1);

    // Shown directly when the list fits; scrolled without indicators when the
    // window is too low for every tile.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // Not a stop of its own: Tab goes from the avatar straight to the tiles.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(list);
    m_scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Stretch factor 1 gives the scroll area all spare height, which keeps the bottom entries and
    // the version line at the bottom edge.
    column->addWidget(m_scroll, 1);

    column->addSpacing(kBelowList);
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(kRailSideInset, 0, kRailSideInset, 0);
    bottom->setSpacing(kRailTileSpacing);
    // These plain entries have no section, so they are not in m_tiles and setSection never selects
    // them.
    m_theme = new RailItem(QStringLiteral("paintpalette"), QStringLiteral("主题"), this);
    m_logout = new RailItem(QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("退出"), this);
    bottom->addWidget(m_theme, 0, Qt::AlignHCenter);
    bottom->addWidget(m_logout, 0, Qt::AlignHCenter);
    column->addLayout(bottom);
    connect(m_theme, &QAbstractButton::clicked, this, &Rail::settingsRequested);
    connect(m_logout, &QAbstractButton::clicked, this, &Rail::logoutRequested);

    column->addSpacing(kAboveVersion);
    m_version = new QLabel(versionText(), this);
    m_version->setAlignment(Qt::AlignHCenter);
    m_version->setFont(Appearance::font(11));
    m_version->setToolTip(versionToolTip());
    column->addWidget(m_version);
    column->addSpacing(kBelowVersion);
    applyVersionColor();

    setSection(Section::messages);
    if (store) {
        connect(store, &ChatStore::changed, this, [this] { refreshAccount(); });
        connect(store, &ChatStore::selectedAccountIdChanged, this, [this] { refreshAccount(); });
    }
    refreshAccount();
}

const QList<QList<Section>> &Rail::groups()
{
    static const QList<QList<Section>> list = {
        {Section::messages, Section::orders, Section::cardKeys},
        {Section::items, Section::overview},
        {Section::manage},
    };
    return list;
}

QString Rail::versionText()
{
    return QStringLiteral("v") + AppInfo::shortVersion();
}

QString Rail::versionToolTip()
{
    return versionToolTip(AppInfo::shortVersion(), AppInfo::buildVersion());
}

// Version "1.2" with build "1.2" or an empty build gives the version alone. Build "1.2.345" is
// added after it.
QString Rail::versionToolTip(const QString &version, const QString &build)
{
    // The build is named only when it says something the version does not.
    if (build.isEmpty() || build == version)
        return QStringLiteral("版本 %1").arg(version);
    return QStringLiteral("版本 %1（build %2）").arg(version, build);
}

QSize Rail::sizeHint() const
{
    // The width is always kWidth, whatever the children ask for; only the height comes from the
    // layout.
    return {kWidth, QWidget::sizeHint().height()};
}

void Rail::setImmersive(bool)
{
    // The window keeps its own title bar here, so the rail never reaches under
    // it: the top space is the same in both modes.
}

void Rail::setSection(Section section)
{
    m_section = section;
    // Each tile is compared by position. A section without a tile leaves every tile unselected.
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        it.value()->setSelected(it.key() == section.position());
}

void Rail::setUnread(qint64 unread)
{
    // Only the messages tile carries a badge. The count is capped at 1,000,000 before narrowing to
    // int, so a large qint64 cannot wrap; the label shows "99+" from 100 anyway.
    if (RailItem *messages = tile(Section::messages))
        messages->setBadge(int(std::min<qint64>(unread, 1'000'000)));
}

void Rail::setAccountMenu(QMenu *menu) { m_accountMenu = menu; }

QMenu *Rail::accountMenu() const { return m_accountMenu; }

void Rail::setUsername(const QString &username)
{
    m_username = username;
    refreshAccount();
}

// Yields no account when there is no store, no selection, or when the selected id matches none of
// the store's accounts. Otherwise it yields the first account with that id.
std::optional<ChatAccount> Rail::currentAccount() const
{
    if (!m_store)
        return std::nullopt;
    const std::optional<QString> selected = m_store->selectedAccountId();
    if (!selected)
        return std::nullopt;
    for (const ChatAccount &account : m_store->accounts()) {
        if (account.accountId == *selected)
            return account;
    }
    return std::nullopt;
}

// Sums the unread counts of every account except the selected one; with no selection, all accounts
// count. With A at 3, B at 0, C at 2 and A selected, the sum is 2 and the avatar shows its dot.
qint64 Rail::othersUnread() const
{
    if (!m_store)
        return 0;
    const std::optional<QString> selected = m_store->selectedAccountId();
    qint64 sum = 0;
    for (const ChatAccount &account : m_store->accounts()) {
        if (!selected || account.accountId != *selected)
            sum += m_store->unread(account.accountId);
    }
    return sum;
}

void Rail::refreshAccount()
{
    const std::optional<ChatAccount> account = currentAccount();
    m_account->setAccount(account);
    m_account->setShowsDot(othersUnread() > 0);
    // With an account, the tooltip is its title followed by a fixed switching hint. Without one,
    // it is the username, which stays empty until setUsername runs. The same text also becomes the
    // accessible name.
    const QString accountText = account ? account->title() + QStringLiteral("（点击切换账号）") : m_username;
    m_account->setToolTip(PlainText::toolTip(accountText));
    m_account->setAccessibleName(accountText);
}

void Rail::choose(Section section)
{
    Q_EMIT sectionChosen(section);
    // The messages tile also asks for locating, even when messages is already the current section.
    if (section == Section::messages)
        Q_EMIT locateRequested();
}

void Rail::toggleSwitcher()
{
    // A second avatar click closes the open popover instead of opening another.
    if (m_switcher) {
        m_switcher->close();
        return;
    }
    // Each choice closes the popover first.
    const auto pick = [this](const ChatAccount &account) {
        closeSwitcher();
        // A detached account's window comes forward instead.
        if (ChatWindows::shared().focus(account.accountId))
            return;
        // The store's selection is set before the signals, so accountPicked listeners already see
        // the account as selected.
        if (m_store)
            m_store->setSelectedAccountId(account.accountId);
        Q_EMIT accountPicked(account.accountId);
        Q_EMIT sectionChosen(Section::messages);
    };
    const auto manage = [this] {
        closeSwitcher();
        Q_EMIT sectionChosen(Section::accounts);
    };
    // Focuses the account's existing window if it has one, and emits detachRequested only when it
    // does not.
    const auto detach = [this](const ChatAccount &account) {
        closeSwitcher();
        if (ChatWindows::shared().focus(account.accountId))
            return;
        Q_EMIT detachRequested(account.accountId);
    };
    QFrame *popover = AccountSwitcher::popover(m_store, m_account, pick, manage, detach);
    // Kept so the next avatar click or a choice can close it. As a QPointer, m_switcher reads null
    // once the popover is destroyed.
    m_switcher = popover;
    popover->show();
}

void Rail::closeSwitcher()
{
    if (m_switcher)
        m_switcher->close();
}

void Rail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Uses the Active colour group, so the background stays the same when the window loses focus.
    p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Window));
}

void Rail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The label holds an explicit WindowText computed from the rail's palette, so it must be
    // recomputed whenever that palette changes.
    if (event->type() == QEvent::PaletteChange)
        applyVersionColor();
}

void Rail::applyVersionColor()
{
    QPalette pal = m_version->palette();
    pal.setColor(QPalette::WindowText, FormStyle::tertiary(palette()));
    m_version->setPalette(pal);
}

#include "moc_Rail.cpp"
