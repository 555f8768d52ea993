/*
 * Builds one row of the account switcher as a single button whose child widgets sit in a
 * horizontal layout, and keeps them in step with the chat store and the shell's window registry.
 * The constructor builds the widgets once and ends with refresh, which the owner calls again with
 * the account, its index and whether it is selected. refresh reads the status level, subtitle and
 * unread count from the store, falling back to level 3, an empty subtitle and zero unread when the
 * store is gone. refreshMarker chooses between the window tag and the hover-only detach button; it
 * runs from refresh, on enter and leave, and on the shell's detachedChanged signal. The row paints
 * only its own background and focus ring; the children paint the rest.
 */
#include "UI/Chat/AccountSwitchRow.h"

#include "Core/ChatStore.h"
#include "Features/Chat/ChatListRules.h"
#include "Models/NamedColor.h"
#include "UI/Look/ChatSymbol.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Chat/AccountAvatar.h"
#include "UI/Chat/ChatShell.h"
#include "UI/Look/Tag.h"
#include "UI/Look/UnreadPill.h"
#include "Platform/Icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

AccountSwitchRow::AccountSwitchRow(ChatStore *store, const ChatAccount &account, int index, QWidget *parent)
    : QAbstractButton(parent)
    , m_store(store)
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FormStyle::trackKeyboardFocus();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    m_avatar = new AccountAvatar(store, 40, this);
    row->addWidget(m_avatar);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = new ChatText({}, 14, [](const QPalette &pal) { return FormStyle::primary(pal); }, this);
    m_title->setWeight(QFont::DemiBold);
    // The colour lambda reads m_level each time the subtitle paints, so refresh sets m_level
    // before it sets the subtitle's text and asks for a repaint.
    m_subtitle = new ChatText({}, 12, [this](const QPalette &pal) { return levelColor(m_level, pal); }, this);
    m_subtitle->setMaxLines(2);
    m_subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_pill = new UnreadPill(0, this);
    row->addWidget(m_pill);
    m_windowTag = new Tag(QStringLiteral("独立窗口"), NamedColor::blue(), this);
    row->addWidget(m_windowTag);
    m_detach = new QToolButton(this);
    m_detach->setAutoRaise(true);
    m_detach->setToolTip(QStringLiteral("在新窗口打开这个账号的聊天"));
    m_detach->setAccessibleName(m_detach->toolTip());
    m_detach->setFocusPolicy(Qt::TabFocus);
    m_detach->setIconSize(QSize(15, 15));
    row->addWidget(m_detach);
    connect(m_detach, &QToolButton::clicked, this, &AccountSwitchRow::detachClicked);

    m_check = new ChatSymbol(QStringLiteral("checkmark"), 12, [](const QPalette &pal) { return FormStyle::accent(pal); },
                                this);
    row->addWidget(m_check);
    m_hint = new ChatText({}, 11, [](const QPalette &pal) { return FormStyle::tertiary(pal); }, this);
    row->addWidget(m_hint);

    // Only with a store does the row follow detach changes made elsewhere; without one, the marker
    // is recomputed only by refresh and by hover changes.
    if (store)
        connect(&ChatShell::current(), &ChatShell::detachedChanged, this, &AccountSwitchRow::refreshMarker);
    // A new row always starts unselected; the owner passes the real selection on its next refresh
    // call.
    refresh(account, index, false);
}

QColor AccountSwitchRow::levelColor(int level, const QPalette &pal)
{
    // Levels 2 and 4 share red. Level 3, and any value outside 0–4, gets the secondary text
    // colour; level 3 is also what refresh uses when there is no store.
    switch (level) {
    case 0:
        return NamedColor::green();
    case 1:
        return NamedColor::orange();
    case 2:
    case 4:
        return FormStyle::red(pal);
    default:
        return FormStyle::secondary(pal);
    }
}

void AccountSwitchRow::refresh(const ChatAccount &account, int index, bool selected)
{
    m_account = account;
    m_index = index;
    m_selected = selected;
    m_level = m_store ? m_store->statusText(account.accountId).level : 3;
    m_avatar->setAccount(account);
    m_avatar->update();
    m_title->setText(account.title());
    m_subtitle->setText(m_store ? ChatListRules::switcherSubtitle(*m_store, account) : QString());
    m_subtitle->update();
    const qint64 unread = m_store ? m_store->unread(account.accountId) : 0;
    // The count is clamped before it is narrowed to int, so 5000 unread reaches the pill as 1000
    // and a huge count cannot wrap. The pill is hidden at zero.
    m_pill->setCount(int(std::min<qint64>(unread, 1000)));
    m_pill->setVisible(unread > 0);
    m_check->setVisible(selected);
    m_hint->setText(ChatListRules::shortcutHint(index));
    // On the selected row the check mark takes the hint's place. On other rows the hint is also
    // hidden when ChatListRules gives no text for this index.
    m_hint->setVisible(!selected && !m_hint->text().isEmpty());
    setAccessibleName(account.title());
    refreshMarker();
    update();
}

void AccountSwitchRow::refreshMarker()
{
    const bool detached = ChatShell::current().isDetached(m_account.accountId);
    m_windowTag->setVisible(detached);
    // A detached account shows the tag and never the button. Otherwise the button shows only while
    // the pointer is over the row.
    m_detach->setVisible(!detached && m_hover);
    // The icon is built only when the button is shown, at the current accent colour and device
    // pixel ratio, so a palette or screen change takes effect the next time it appears.
    if (m_detach->isVisible())
        m_detach->setIcon(QIcon(Icons::pixmap(QStringLiteral("arrow.up.right.square"), 15, FormStyle::accent(palette()),
                                              devicePixelRatioF())));
}

QString AccountSwitchRow::subtitle() const { return m_subtitle->text(); }
QColor AccountSwitchRow::subtitleColor() const { return levelColor(m_level, palette()); }
// isHidden tests the widget's own hide flag, so the answer holds even while the row itself is not
// on screen.
QString AccountSwitchRow::trailingHint() const { return m_hint->isHidden() ? QString() : m_hint->text(); }
bool AccountSwitchRow::showsCheckmark() const { return !m_check->isHidden(); }
bool AccountSwitchRow::showsWindowTag() const { return !m_windowTag->isHidden(); }

void AccountSwitchRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selection wins over hover: a hovered selected row keeps the accent fill.
    if (m_selected)
        FormStyle::fillRounded(p, r, kRadius, FormStyle::accent(palette(), 0.13));
    else if (m_hover)
        FormStyle::fillRounded(p, r, kRadius, FormStyle::primary(palette(), 0.06));
    if (FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r.adjusted(1, 1, -1, -1), kRadius - 1, palette());
}

void AccountSwitchRow::enterEvent(QEnterEvent *event)
{
    // The flag is set before refreshMarker so that the detach button appears on entry.
    m_hover = true;
    refreshMarker();
    update();
    QAbstractButton::enterEvent(event);
}

void AccountSwitchRow::leaveEvent(QEvent *event)
{
    m_hover = false;
    refreshMarker();
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_AccountSwitchRow.cpp"
