/*
 * Shows a strip of pill-shaped chips: "全部账号" first, then one chip per account. The strip scrolls
 * sideways by drag or wheel through one clamped offset. Chip widths are measured once for each new
 * list, with the bold font, so a chip does not grow when it becomes the chosen one. A click
 * without a drag emits picked, with nullopt for the first chip and the account for any other.
 * setChosen only changes which chip is highlighted.
 */
#include "UI/Cards/AccountChips.h"

#include "Core/AccountNames.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// The gap between chips, the horizontal padding inside a chip and the chip height, all in pixels.
constexpr int kGap = 8;
constexpr int kPadH = 14;
constexpr int kHeight = 28;

QFont chipFont(bool on)
{
    return FormStyle::font(13, on ? QFont::DemiBold : QFont::Normal);
}

} // namespace

AccountChips::AccountChips(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"accountChips"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starts with the single "全部账号" chip. Because m_titles is still empty, the sharing check
    // cannot skip this first call.
    setAccounts({});
}

void AccountChips::setAccounts(const QList<Account> &accounts)
{
    // The editor hands its list over on every change of its counts; the same
    // list needs no new measuring.
    if (!m_titles.isEmpty() && accounts.isSharedWith(m_accounts))
        return;
    m_accounts = accounts;
    m_titles = {u"全部账号"_s};
    for (const Account &a : accounts)
        m_titles.append(AccountNames::of(a));
    m_widths.clear();
    // Every chip is measured in the bold font that a chosen chip uses, so its text fits in both
    // states.
    const QFontMetrics fm(chipFont(true));
    for (const QString &t : std::as_const(m_titles))
        m_widths.append(fm.horizontalAdvance(t) + 2 * kPadH);
    // The content width has changed, so the current offset is clamped again.
    scrollTo(m_offset);
    updateGeometry();
    update();
}

void AccountChips::setChosen(const std::optional<QString> &accountId)
{
    if (m_chosen == accountId)
        return;
    m_chosen = accountId;
    update();
}

// Widths 80 and 100 give 80+8 + 100+8 - 8 = 188. An empty list gives 0 because of the max.
int AccountChips::contentWidth() const
{
    int w = 0;
    for (int x : m_widths)
        w += x + kGap;
    return std::max(0, w - kGap);
}

// Each earlier chip moves x on by its width plus the gap, starting from the scroll offset. The
// chip is centred vertically.
QRect AccountChips::chipRect(int i) const
{
    int x = -m_offset;
    for (int k = 0; k < i; ++k)
        x += m_widths.at(k) + kGap;
    return QRect(x, (height() - kHeight) / 2, m_widths.at(i), kHeight);
}

QSize AccountChips::sizeHint() const
{
    return QSize(contentWidth(), kHeight + 2);
}

void AccountChips::scrollTo(int offset)
{
    // With 500 px of chips in a 300 px widget the offset ranges from 0 to 200. When everything
    // fits, the offset is 0.
    const int most = std::max(0, contentWidth() - width());
    m_offset = std::clamp(offset, 0, most);
    update();
}

void AccountChips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    for (int i = 0; i < count(); ++i) {
        const QRectF r = QRectF(chipRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        // Chips wholly outside the widget are skipped.
        if (r.right() < 0 || r.left() > width())
            continue;
        // Chip 0 is on when no account is chosen. Any other chip is on when its account's id
        // equals the chosen id.
        const bool on = i == 0 ? !m_chosen : (m_chosen && *m_chosen == m_accounts.at(i - 1).id);
        if (on)
            FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::accent(pal));
        else
            FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::textBackground(pal), FormStyle::border(pal), 1);
        p.setFont(chipFont(on));
        p.setPen(on ? FormStyle::onAccent(pal) : FormStyle::primary(pal, 0.8));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_titles.at(i));
    }
}

void AccountChips::mousePressEvent(QMouseEvent *event)
{
    // A non-negative m_pressX marks a press in progress. The release sets it back to -1.
    m_pressX = int(event->position().x());
    m_pressOffset = m_offset;
    m_dragged = false;
}

void AccountChips::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressX < 0)
        return;
    const int dx = int(event->position().x()) - m_pressX;
    // A movement of more than 4 px makes the press a drag, and it stays one until release, even if
    // the pointer comes back.
    if (std::abs(dx) > 4)
        m_dragged = true;
    if (m_dragged)
        scrollTo(m_pressOffset - dx);
}

void AccountChips::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that turned into a drag ends without a pick.
    const bool click = m_pressX >= 0 && !m_dragged && event->button() == Qt::LeftButton;
    m_pressX = -1;
    if (!click)
        return;
    for (int i = 0; i < count(); ++i) {
        if (chipRect(i).contains(event->position().toPoint())) {
            Q_EMIT picked(i == 0 ? std::nullopt : std::optional<Account>(m_accounts.at(i - 1)));
            return;
        }
    }
}

void AccountChips::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // The horizontal delta is used when there is one, so a vertical wheel also scrolls the strip
    // sideways.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    // When everything fits, the event is ignored so an enclosing scroll area can use it.
    if (contentWidth() <= width()) {
        event->ignore();
        return;
    }
    // Half the delta is used, so a notch of 120 moves the strip 60 px.
    scrollTo(m_offset - step / 2);
    event->accept();
}

void AccountChips::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A wider widget can leave the offset beyond its new limit, so it is clamped again.
    scrollTo(m_offset);
}
