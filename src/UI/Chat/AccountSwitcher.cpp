/*
 * Builds the account switcher: a header with the account count, a scrolling column of
 * AccountSwitchRow buttons, and a bottom bar whose connect button or disabled label follows the
 * selected account. The constructor lays everything out, connects six store signals to refresh and
 * calls it once. refresh rebuilds the rows only when the list of account ids or their order
 * changes; otherwise it refreshes each row in place. Row clicks reach the host through onPick and
 * onDetach, which look the account up again by id at click time; the connect button talks to the
 * store directly. popover wraps a switcher in a frameless popup placed beside an anchor and clamps
 * it vertically to the screen.
 */
#include "UI/Chat/AccountSwitcher.h"

#include "Core/ChatStore.h"
#include "Features/Chat/ChatListRules.h"
#include "UI/Chat/AccountSwitchRow.h"
#include "UI/Look/ChatSymbol.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "Platform/Appearance.h"
#include "Platform/PopupShadow.h"
#include "UI/Look/Hairline.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One point size is shared by the bar buttons' text, their measurements and the disabled label, so
// sizeHint and paintEvent measure the same font.
constexpr qreal kBarText = 12.5;

// A borderless button of the bottom bar: an optional spinner or symbol
// before the title (or after it, for "账号管理 ›"), in a colour of its own.
class BarButton : public QAbstractButton
{
public:
    using ColorFn = std::function<QColor(const QPalette &)>;

    BarButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        FormStyle::trackKeyboardFocus();
        // The spinner is created once and stays hidden; setLook shows it while busy, and
        // paintEvent moves it into the leading slot.
        m_spinner = new Spinner(Spinner::Size::Small, this);
        m_spinner->hide();
    }

    void setLook(const QString &title, const QString &symbol, bool symbolAfter, bool busy, ColorFn color)
    {
        setText(title);
        setAccessibleName(title);
        m_symbol = symbol;
        m_after = symbolAfter;
        m_busy = busy;
        m_color = std::move(color);
        m_spinner->setVisible(busy);
        // sizeHint depends on the title, the symbol and the busy state, so the layout is told to
        // ask again.
        updateGeometry();
        update();
    }
    bool isBusy() const { return m_busy; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(Appearance::font(kBarText));
        // The icon gets a 16 px box plus a 5 px gap, counted whenever there is a spinner or a
        // symbol, even when it is drawn after the text. For example, a 60 px title with a symbol
        // gives ceil(60 + 21) + 4 = 85 px. The height is at least 16.
        const qreal lead = m_busy || !m_symbol.isEmpty() ? 16 + 5 : 0;
        return QSize(int(std::ceil(fm.horizontalAdvance(text()) + lead)) + 4, int(std::ceil(std::max(fm.height(), 16.0))));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        // With no colour function the accent is used. A disabled button draws at half its alpha,
        // e.g. 1.0 becomes 0.5.
        QColor color = m_color ? m_color(pal) : FormStyle::accent(pal);
        if (!isEnabled())
            color.setAlphaF(color.alphaF() * 0.5f);
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()).adjusted(-2, -1, 2, 1), 4, pal);
        // A trailing chevron uses the symbol box for size 10, while a leading symbol or the
        // spinner uses a fixed 16 px box.
        const qreal box = m_after ? FormStyle::symbolBox(10) : 16;
        const QFontMetricsF fm(Appearance::font(kBarText));
        qreal x = 0;
        const qreal cy = height() / 2.0;
        if (!m_after && (m_busy || !m_symbol.isEmpty())) {
            // The spinner is a child widget, so it is moved into place rather than painted; its
            // top sits 8 px above the vertical centre.
            if (m_busy)
                m_spinner->move(0, int(cy - 8));
            else
                FormStyle::symbol(p, m_symbol, QRectF(0, cy - box / 2, box, box), color);
            x += box + 5;
        }
        p.setFont(Appearance::font(kBarText));
        p.setPen(color);
        const qreal w = fm.horizontalAdvance(text());
        // The text rect is one pixel wider than the measured advance, so rounding does not clip
        // the last glyph.
        p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        if (m_after && !m_symbol.isEmpty())
            FormStyle::chevron(p, QRectF(x + w + 4, cy - box / 2, box * 0.6, box), FormStyle::Chevron::Right, color, 1.6);
    }

private:
    QString m_symbol;
    bool m_after = false;
    bool m_busy = false;
    ColorFn m_color;
    Spinner *m_spinner;
};

// The popover's frame: the popover surface with rounded corners where the
// desktop can show them.
class Popover : public QFrame
{
public:
    explicit Popover(QWidget *parent)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    {
        // Translucency and rounded corners are used only where PopupShadow reports support;
        // otherwise the frame paints square with a radius of 0.
        m_rounded = PopupShadow::supported();
        if (m_rounded)
            setAttribute(Qt::WA_TranslucentBackground);
        // The frame deletes itself, and with it the switcher inside, when the popup closes, so the
        // host never deletes it.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("AccountSwitcherPopover"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = m_rounded ? FormStyle::kPopoverRadius : 0;
        FormStyle::fillRounded(p, r, radius, FormStyle::popoverBackground(palette()), FormStyle::popoverBorder(palette()), 1);
    }

private:
    bool m_rounded = false;
};

} // namespace

AccountSwitcher::AccountSwitcher(ChatStore *store, AccountAction onPick, std::function<void()> onManage,
                                       AccountAction onDetach, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_onPick(std::move(onPick))
    , m_onManage(std::move(onManage))
    , m_onDetach(std::move(onDetach))
{
    setObjectName(QStringLiteral("AccountSwitcher"));
    // The switcher's width is fixed; only its height follows the number of accounts.
    setFixedWidth(kWidth);
    auto tertiary = [](const QPalette &pal) { return FormStyle::tertiary(pal); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 8);
    header->setSpacing(8);
    auto *title = new ChatText(QStringLiteral("切换账号"), 13, [](const QPalette &pal) { return FormStyle::primary(pal); },
                                  this);
    title->setWeight(QFont::DemiBold);
    header->addWidget(title);
    m_count = new ChatText({}, 11, tertiary, this);
    header->addWidget(m_count);
    header->addStretch(1);
    header->addWidget(new ChatText(QStringLiteral("Ctrl+1–9"), 11, tertiary, this));
    column->addLayout(header);

    // The accounts.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_listHost = new QWidget(m_scroll);
    m_listHost->setAutoFillBackground(false);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(8, 0, 8, 8);
    m_list->setSpacing(2);
    m_list->addStretch(1);
    m_scroll->setWidget(m_listHost);
    column->addWidget(m_scroll);

    column->addWidget(new Hairline({.color = Hairline::mid()}, this));

    // Bottom bar.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 11, 16, 11);
    bar->setSpacing(10);
    auto *connectButton = new BarButton(this);
    m_connect = connectButton;
    bar->addWidget(m_connect);
    // The account is read at click time, not cached from the last refresh. A click is ignored
    // while the store lists the account as busy, and otherwise flips its connected state.
    connect(m_connect, &QAbstractButton::clicked, this, [this] {
        const std::optional<ChatAccount> acc = current();
        if (m_store && acc && !m_store->busyAccounts().contains(acc->accountId))
            m_store->setConnected(acc->accountId, !acc->connected);
    });
    // The disabled label shares the connect button's slot; refresh shows exactly one of them, or
    // neither when there is no current account.
    m_disabled = new QWidget(this);
    auto *disabled = new QHBoxLayout(m_disabled);
    disabled->setContentsMargins(0, 0, 0, 0);
    disabled->setSpacing(5);
    auto red = [](const QPalette &pal) { return FormStyle::red(pal); };
    disabled->addWidget(new ChatSymbol(QStringLiteral("exclamationmark.octagon.fill"), kBarText, red, m_disabled));
    disabled->addWidget(new ChatText(QStringLiteral("账号已禁用"), kBarText, red, m_disabled));
    bar->addWidget(m_disabled);
    bar->addStretch(1);
    auto *manage = new BarButton(this);
    manage->setLook(QStringLiteral("账号管理"), QStringLiteral("chevron.right"), true, false,
                    [](const QPalette &pal) { return FormStyle::accent(pal); });
    m_manage = manage;
    bar->addWidget(m_manage);
    connect(m_manage, &QAbstractButton::clicked, this, [this] {
        if (m_onManage)
            m_onManage();
    });
    column->addLayout(bar);

    // Without a store, the single refresh below shows a count of 0, no rows and no connect
    // control.
    if (store) {
        connect(store, &ChatStore::changed, this, &AccountSwitcher::refresh);
        connect(store, &ChatStore::selectedAccountIdChanged, this, &AccountSwitcher::refresh);
        connect(store, &ChatStore::busyAccountsChanged, this, &AccountSwitcher::refresh);
        connect(store, &ChatStore::accountStatsChanged, this, &AccountSwitcher::refresh);
        connect(store, &ChatStore::autoConnectingChanged, this, &AccountSwitcher::refresh);
        connect(store, &ChatStore::connectIssuesChanged, this, &AccountSwitcher::refresh);
    }
    refresh();
}

std::optional<ChatAccount> AccountSwitcher::current() const
{
    // A null store or no selected id gives no account; a selected id the store no longer knows
    // gives whatever account() returns for it.
    if (!m_store)
        return std::nullopt;
    const std::optional<QString> id = m_store->selectedAccountId();
    return id ? m_store->account(*id) : std::nullopt;
}

QString AccountSwitcher::countText() const { return m_count->text(); }

int AccountSwitcher::listHeight() const { return m_scroll->height(); }

void AccountSwitcher::refresh()
{
    const QList<ChatAccount> accounts = m_store ? m_store->accounts() : QList<ChatAccount>{};
    m_count->setText(QString::number(accounts.size()));
    const std::optional<ChatAccount> acc = current();

    // Rows: kept while the accounts stay the same ids in the same order.
    bool same = m_rows.size() == accounts.size();
    for (qsizetype i = 0; same && i < accounts.size(); ++i)
        same = m_rows.at(i)->account().accountId == accounts.at(i).accountId;
    if (!same) {
        for (AccountSwitchRow *row : std::as_const(m_rows))
            row->deleteLater();
        m_rows.clear();
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            auto *row = new AccountSwitchRow(m_store, accounts.at(i), int(i), m_listHost);
            const QString id = accounts.at(i).accountId;
            // The lambda captures the id, not the account, so a click hands on the store's current
            // copy and does nothing once the account has been removed.
            auto account = [this, id]() -> std::optional<ChatAccount> {
                return m_store ? m_store->account(id) : std::nullopt;
            };
            connect(row, &QAbstractButton::clicked, this, [this, account] {
                if (const std::optional<ChatAccount> a = account(); a && m_onPick)
                    m_onPick(*a);
            });
            connect(row, &AccountSwitchRow::detachClicked, this, [this, account] {
                if (const std::optional<ChatAccount> a = account(); a && m_onDetach)
                    m_onDetach(*a);
            });
            // Inserting at i keeps every row before the stretch added in the constructor, so rows
            // stay packed at the top.
            m_list->insertWidget(int(i), row);
            m_rows.append(row);
        }
    }
    // Every row is refreshed each time, whether it was rebuilt or kept. Selection is matched by id
    // against the current account.
    for (qsizetype i = 0; i < accounts.size(); ++i)
        m_rows.at(i)->refresh(accounts.at(i), int(i), acc && acc->accountId == accounts.at(i).accountId);
    m_scroll->setFixedHeight(ChatListRules::switcherListHeight(accounts.size()));
    // Each row is counted as 58 px plus 8 px of margin. For example, 6 accounts give 356 ≤ 360, so
    // there is no scroll bar; 7 accounts give 414, so the list scrolls.
    m_scroll->setVerticalScrollBarPolicy(accounts.size() * 58 + 8 > 360 ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);

    // The current account's control.
    m_disabled->setVisible(acc && ChatListRules::isDisabled(*acc));
    m_connect->setVisible(acc && !ChatListRules::isDisabled(*acc));
    if (acc && !ChatListRules::isDisabled(*acc)) {
        // m_store is non-null here, because current() returns an account only when there is a
        // store.
        const bool busy = m_store->busyAccounts().contains(acc->accountId);
        // The cast holds because m_connect is always the BarButton created in the constructor.
        auto *button = static_cast<BarButton *>(m_connect);
        if (acc->connected)
            button->setLook(QStringLiteral("断开当前账号"), QStringLiteral("bolt.slash"), false, busy,
                            [](const QPalette &pal) { return FormStyle::secondary(pal); });
        else
            button->setLook(QStringLiteral("连接当前账号"), QStringLiteral("bolt"), false, busy,
                            [](const QPalette &pal) { return FormStyle::accent(pal); });
        // A busy account's button is disabled, which also dims it; the click handler checks busy
        // again on its own.
        m_connect->setEnabled(!busy);
    }
}

QFrame *AccountSwitcher::popover(ChatStore *store, QWidget *anchor, AccountAction onPick,
                                    std::function<void()> onManage, AccountAction onDetach)
{
    // The anchor becomes the parent, but the Qt::Popup flag still makes the frame a top-level
    // popup window.
    auto *frame = new Popover(anchor);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *switcher = new AccountSwitcher(store, std::move(onPick), std::move(onManage), std::move(onDetach), frame);
    layout->addWidget(switcher);
    // The frame is sized before it is positioned, so frame->height() below is final.
    frame->adjustSize();
    // The popup starts 8 px past the anchor's trailing edge, level with its top, in global
    // coordinates; with no anchor it starts at the origin.
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(anchor->width() + 8, 0)) : QPoint();
    if (const QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // The y position is clamped so that the bottom stays on screen. For example, with room
        // 0…1079, a 500 px frame and y 800, y becomes 579. When the frame is taller than the room,
        // max() pins it to the top.
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - frame->height())));
    }
    frame->move(at);
    PopupShadow::attach(frame, FormStyle::kPopoverRadius);
    return frame;
}

#include "moc_AccountSwitcher.cpp"
