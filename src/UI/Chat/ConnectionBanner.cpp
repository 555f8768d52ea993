/*
 * Shows one seller account's connection state as a tinted strip. sync() reads the account, the
 * link-lost flag and the auto-connecting set from the ChatStore. From these it picks one State, a
 * text and a level, and then shows or hides the icon, spinner and reconnect button to match. Every
 * relevant store signal and every palette change call sync(), so the banner follows the store with
 * no polling. paintEvent tints the background by state and draws the bottom divider.
 */
#include "UI/Chat/ConnectionBanner.h"

#include "Core/ChatStore.h"
#include "UI/Look/Spinner.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A lighter orange in dark appearance, a darker one in light.
QColor orange(const QWidget *w) { return Appearance::isDark(w) ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00); }

} // namespace

ConnectionBanner::ConnectionBanner(ChatStore *store, const QString &accountId, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_accountId(accountId)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 9); // the last point is the divider below
    row->setSpacing(10);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(16, 16);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_spinner = new Spinner(Spinner::Size::Small, this);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(Appearance::font(12.5));
    m_text->setWordWrap(true);
    // Caps the wrapped text at two lines; the 2 extra pixels keep the second line from being
    // clipped.
    m_text->setMaximumHeight(QFontMetrics(m_text->font()).lineSpacing() * 2 + 2);
    row->addWidget(m_text, 1);
    auto *button = new QPushButton(u"立即重连"_s, this);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Appearance::font(12));
    row->addWidget(button, 0, Qt::AlignVCenter);
    m_reconnect = button;
    // The same button serves two states. A lost server link restarts the whole connection, while a
    // disconnected account is switched back on by itself.
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (!m_store)
            return;
        if (m_state == State::LinkLost)
            m_store->reconnectNow();
        else
            m_store->setConnected(m_accountId, true);
    });
    // Without a store the banner stays Hidden, because sync() then finds no account.
    if (store) {
        connect(store, &ChatStore::accountsChanged, this, &ConnectionBanner::sync);
        connect(store, &ChatStore::autoConnectingChanged, this, &ConnectionBanner::sync);
        connect(store, &ChatStore::connectIssuesChanged, this, &ConnectionBanner::sync);
        connect(store, &ChatStore::connectionStateChanged, this, &ConnectionBanner::sync);
        connect(store, &ChatStore::busyAccountsChanged, this, &ConnectionBanner::sync);
        connect(store, &ChatStore::linkLostChanged, this, &ConnectionBanner::sync);
    }
    sync();
}

QString ConnectionBanner::text() const { return m_state == State::Hidden ? QString() : m_text->text(); }

void ConnectionBanner::sync()
{
    // The checks run in priority order. A disabled account beats everything else. A lost link is
    // reported only for an account marked connected. An unconnected account shows a spinner while
    // it is in the auto-connecting set, and otherwise shows the store's reason. An unknown account
    // stays Hidden.
    const std::optional<ChatAccount> account = m_store ? m_store->account(m_accountId) : std::nullopt;
    State state = State::Hidden;
    QString text;
    // Reset on each sync, so a level from an earlier state never colours the current icon.
    m_level = 0;
    if (account && account->status == u"disabled"_s) {
        state = State::Disabled;
        const ChatStore::StatusLine line = m_store->statusText(m_accountId);
        text = line.text;
        m_level = line.level;
    } else if (account && account->connected && m_store->linkLost()) {
        state = State::LinkLost;
        text = kLinkLostText;
        m_level = 2;
    } else if (account && !account->connected) {
        if (m_store->autoConnecting().contains(m_accountId)) {
            state = State::Reconnecting;
            text = u"账号连接已断开，正在自动重连…"_s;
        } else {
            state = State::Disconnected;
            const ChatStore::StatusLine line = m_store->statusText(m_accountId);
            text = u"账号连接已断开："_s + line.text;
            // The store's level is kept for handDisconnected(). Level 3 turns the triangle from
            // orange to the secondary colour.
            m_level = line.level;
        }
    }
    m_state = state;
    setVisible(state != State::Hidden);
    m_text->setText(text);
    m_spinner->setVisible(state == State::Reconnecting);
    m_icon->setVisible(state == State::Disabled || state == State::Disconnected || state == State::LinkLost);
    m_reconnect->setVisible(state == State::Disconnected || state == State::LinkLost);
    // Icons are rendered at the widget's device pixel ratio so they stay sharp on high-density
    // screens.
    const qreal dpr = devicePixelRatioF();
    if (state == State::Disabled)
        m_icon->setPixmap(Icons::pixmap(u"exclamationmark.octagon.fill"_s, 16, Appearance::systemRed(this), dpr));
    else if (state == State::LinkLost)
        m_icon->setPixmap(Icons::pixmap(u"wifi.exclamationmark"_s, 16, orange(this), dpr));
    else if (state == State::Disconnected)
        m_icon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, 16,
                                        m_level == 3 ? Appearance::secondary(this) : orange(this), dpr));
    // A repaint is needed because the background tint depends on the state just set.
    update();
}

void ConnectionBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icon pixmaps are baked with palette colours, so a palette change, such as switching
    // between light and dark, rebuilds them through sync().
    if (event->type() == QEvent::PaletteChange)
        sync();
}

void ConnectionBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Red at 10% opacity for a disabled account, orange at 12% otherwise. The fill stops one pixel
    // short of the bottom, and the separator line drawn below covers that last row.
    QColor fill = m_state == State::Disabled ? Appearance::systemRed(this) : orange(this);
    fill.setAlphaF(m_state == State::Disabled ? 0.10f : 0.12f);
    p.fillRect(rect().adjusted(0, 0, 0, -1), fill);
    p.fillRect(QRect(0, height() - 1, width(), 1), Appearance::separator(this));
}
