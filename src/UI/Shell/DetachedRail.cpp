/*
 * Builds and keeps current the rail of a detached chat window for one account. The constructor
 * lays out a column from top to bottom: a fixed gap, the avatar, a two-line title, one RailItem
 * for each entry of sections(), a stretch, and then the main-window and merge buttons. The store's
 * changed, accountsChanged and unreadChanged signals each rerun refresh(), which looks the account
 * up again and rewrites the avatar, the title and the messages badge. Tile clicks go through
 * choose(), while setSection() only moves the highlight.
 */
#include "UI/Shell/DetachedRail.h"

#include "Core/ChatStore.h"
#include "Models/Chat.h"
#include "UI/Chat/AccountAvatar.h"
#include "UI/Look/PlainText.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/RailItem.h"
#include "UI/Shell/TrayController.h"
#include "Platform/Appearance.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Layout sizes in pixels; kTopSpace is the empty band above the avatar, added before anything else
// in the column.
constexpr int kTopSpace = 52;
constexpr int kAvatarSize = 40;
constexpr int kTileSpacing = 6;
constexpr int kSideInset = 8;
constexpr int kBottomInset = 16;

} // namespace

DetachedRail::DetachedRail(const QString &accountId, ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_accountId(accountId)
    , m_store(store)
{
    setObjectName(u"DetachedRail"_s);
    setFixedWidth(kWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(kTopSpace);

    m_avatar = new AccountAvatar(store, kAvatarSize, this);
    column->addWidget(m_avatar, 0, Qt::AlignHCenter);

    m_title = new QLabel(this);
    m_title->setObjectName(u"detachedRailTitle"_s);
    PlainText::setPlain(m_title); // the marketplace's display name
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_title->setWordWrap(true);
    m_title->setFont(Appearance::font(10.5));
    // The margins 6 and 14 are also part of the fixed height set below, so changing one means
    // changing that sum too.
    m_title->setContentsMargins(6, 6, 6, 14);
    // Two lines at most: the label is as high as two lines and elides nothing
    // (a longer name is cut by the height).
    m_title->setFixedHeight(QFontMetrics(m_title->font()).lineSpacing() * 2 + 6 + 14);
    column->addWidget(m_title);

    auto *tiles = new QVBoxLayout;
    tiles->setContentsMargins(kSideInset, 0, kSideInset, 0);
    tiles->setSpacing(kTileSpacing);
    // Tiles are keyed by section.position() in m_tiles, the same key that tile() and setSection()
    // use; each lambda captures its own section by value.
    for (Section section : sections()) {
        auto *tile = new RailItem(section, this);
        m_tiles.insert(section.position(), tile);
        tiles->addWidget(tile, 0, Qt::AlignHCenter);
        connect(tile, &QAbstractButton::clicked, this, [this, section] { choose(section); });
    }
    column->addLayout(tiles);
    // The stretch pushes the bottom pair to the foot of the rail while the tiles stay under the
    // title.
    column->addStretch(1);

    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(kSideInset, 0, kSideInset, kBottomInset);
    bottom->setSpacing(kTileSpacing);
    m_main = new RailItem(u"macwindow"_s, u"主窗口"_s, this);
    m_main->setToolTip(u"切到主窗口"_s);
    m_main->setObjectName(u"detachedMainWindow"_s);
    m_merge = new RailItem(u"arrow.down.left.and.arrow.up.right"_s, u"合并"_s, this);
    m_merge->setToolTip(u"合并回主窗口"_s);
    m_merge->setObjectName(u"detachedMerge"_s);
    bottom->addWidget(m_main, 0, Qt::AlignHCenter);
    bottom->addWidget(m_merge, 0, Qt::AlignHCenter);
    column->addLayout(bottom);
    connect(m_main, &QAbstractButton::clicked, this, [] { TrayController::showMainWindow(); });
    // The merge lambda captures a copy of the id, not this, so the click reads none of the rail's
    // members.
    const QString id = accountId;
    connect(m_merge, &QAbstractButton::clicked, this, [id] { ChatWindows::shared().merge(id); });

    // With a null store nothing is connected, and refresh() below shows an empty title and an
    // avatar without an account.
    if (store) {
        connect(store, &ChatStore::changed, this, &DetachedRail::refresh);
        connect(store, &ChatStore::accountsChanged, this, &DetachedRail::refresh);
        connect(store, &ChatStore::unreadChanged, this, &DetachedRail::refresh);
    }
    // Starts with messages highlighted; refresh() runs once here because no store signal has fired
    // yet.
    setSection(Section::messages);
    applyColors();
    refresh();
}

const QList<Section> &DetachedRail::sections()
{
    static const QList<Section> list = {Section::messages, Section::orders, Section::cardKeys};
    return list;
}

void DetachedRail::setSection(Section section)
{
    // Only the tile whose key matches the section's position is selected; a section without a tile
    // leaves every tile unselected.
    m_section = section;
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        it.value()->setSelected(it.key() == section.position());
}

void DetachedRail::choose(Section section)
{
    // Emitted on every click, even for the current section; the rail does not move its own
    // highlight here, which waits for setSection().
    Q_EMIT sectionChosen(section);
    // The messages tile also asks the chat view to find the next unread
    // conversation, when it is current already too.
    if (section == Section::messages)
        Coordinator::shared().requestLocate();
}

void DetachedRail::refresh()
{
    // Linear search for the first account with this id; if none matches, account stays empty and
    // the title below is empty.
    std::optional<ChatAccount> account;
    qint64 unread = 0;
    if (m_store) {
        for (const ChatAccount &a : m_store->accounts()) {
            if (a.accountId == m_accountId) {
                account = a;
                break;
            }
        }
        unread = m_store->unread(m_accountId);
    }
    const QString title = account ? account->title() : QString();
    m_avatar->setAccount(account);
    m_avatar->setToolTip(PlainText::toolTip(title));
    m_title->setText(title);
    m_title->setToolTip(PlainText::toolTip(title));
    // The count is clamped before narrowing to int, so a large qint64 cannot wrap: for example,
    // 3,000,000 shows as 1,000,000. The messages tile exists because sections() lists it.
    tile(Section::messages)->setBadge(int(std::min<qint64>(unread, 1'000'000)));
}

void DetachedRail::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Always uses the Active color group, so the rail's background does not change when the window
    // loses focus.
    p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Window));
}

void DetachedRail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Runs after the base handler because Appearance::secondary(this) depends on the rail's
    // palette, and the title's own copy would otherwise keep the old color.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void DetachedRail::applyColors()
{
    // Only WindowText changes; the label's other palette roles stay as they were.
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Appearance::secondary(this));
    m_title->setPalette(pal);
}

#include "moc_DetachedRail.cpp"
