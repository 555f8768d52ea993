/*
 * A month calendar widget that keeps four pieces of state: the selected instant, the shown month,
 * a time zone and a keyboard cursor day. The constructor builds a header row and a grid of 42 day
 * cells once, and those cells are reused for every month. Each change (arrows, keys, picks, focus)
 * updates the state and then calls render(), which reassigns each cell's day and flags from that
 * state. A pick stores the new instant, re-renders, and only then emits picked. Palette changes go
 * through restyle().
 */
#include "UI/Form/FormCalendar.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The square arrow buttons of the header.
class NavButton : public QAbstractButton
{
public:
    NavButton(FormStyle::Chevron direction, const QString &name, QWidget *parent)
        : QAbstractButton(parent), m_direction(direction)
    {
        // A fixed 26 × 26 square; the chevron drawn in paintEvent spans x 9…17 and y 8…18, which
        // centres it at (13, 13).
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        // Without focus, a click leaves keyboard focus on the calendar, so the arrow keys keep
        // moving its cursor.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(name);
        setToolTip(name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        // The fill's second argument rises from 0.06 at rest to 0.09 under the mouse and 0.12
        // while pressed.
        FormStyle::fillRounded(p, QRectF(rect()), 7, FormStyle::primary(pal, isDown() ? 0.12 : underMouse() ? 0.09 : 0.06));
        FormStyle::chevron(p, QRectF(9, 8, 8, 10), m_direction, FormStyle::secondary(pal), 1.8);
    }

private:
    FormStyle::Chevron m_direction;
};

// "今天": accent text without a bezel.
class TodayButton : public QAbstractButton
{
public:
    explicit TodayButton(QWidget *parent) : QAbstractButton(parent)
    {
        setText(u"今天"_s);
        setFont(FormStyle::font(12.5));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // The text's advance plus 8 pixels wide, and 26 high to line up with the arrow buttons beside
    // it.
    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(text()) + 8, 26); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(FormStyle::accent(palette(), isDown() ? 0.6 : 1.0));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// One day of the grid.
class DayCell : public QAbstractButton
{
public:
    explicit DayCell(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(32, 30);
        // Same reason as the arrows: focus stays on the calendar, which draws the cursor itself.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

    QDate day;
    bool inMonth = true;
    bool selected = false;
    bool today = false;
    bool cursor = false; // the keyboard's day, while the calendar has focus

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        // The half-pixel inset keeps the 1-pixel today outline inside the cell instead of clipped
        // at its edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (selected)
            FormStyle::fillRounded(p, r, 8, FormStyle::accent(pal));
        else if (underMouse())
            FormStyle::fillRounded(p, r, 8, FormStyle::primary(pal, 0.06));
        // The today outline is skipped on the selected cell, where the accent fill already marks
        // it.
        if (today && !selected)
            FormStyle::fillRounded(p, r, 8, Qt::transparent, FormStyle::accent(pal, 0.7), 1);
        if (cursor)
            FormStyle::focusRing(p, r, 8, pal);
        QFont f = FormStyle::monoDigitFont(13);
        f.setWeight(selected ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        // Selected beats in-month: a picked day from a neighbouring month still gets the on-accent
        // colour, not the dimmed one.
        p.setPen(selected ? FormStyle::onAccent(pal) : inMonth ? FormStyle::primary(pal) : FormStyle::primary(pal, 0.28));
        p.drawText(rect(), Qt::AlignCenter, QString::number(day.day()));
    }
};

} // namespace

FormCalendar::FormCalendar(const QDateTime &selection, const QDate &month, const QTimeZone &zone, QWidget *parent)
    : QWidget(parent)
    , m_selection(selection)
    , m_month(month)
    , m_zone(zone)
{
    setObjectName(u"FormCalendar"_s);
    setFocusPolicy(Qt::StrongFocus);
    // The cursor starts on the selected day as seen in the calendar's zone; without a selection it
    // starts on the given month date.
    m_cursor = m_selection.isValid() ? m_selection.toTimeZone(m_zone).date() : m_month;
    // A cursor outside the shown month falls back to its 1st, so the cursor always sits on an
    // in-month cell at start.
    if (!m_cursor.isValid() || m_cursor.year() != m_month.year() || m_cursor.month() != m_month.month())
        m_cursor = QDate(m_month.year(), m_month.month(), 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    m_title = new QLabel(this);
    PlainText::setPlain(m_title);
    m_title->setFont(FormStyle::font(14, QFont::DemiBold));
    header->addWidget(m_title);
    header->addStretch(1);
    m_previous = new NavButton(FormStyle::Chevron::Left, u"上个月"_s, this);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { shift(-1); });
    header->addWidget(m_previous);
    m_today = new TodayButton(this);
    connect(m_today, &QAbstractButton::clicked, this, &FormCalendar::pickToday);
    header->addWidget(m_today);
    m_next = new NavButton(FormStyle::Chevron::Right, u"下个月"_s, this);
    connect(m_next, &QAbstractButton::clicked, this, [this] { shift(1); });
    header->addWidget(m_next);
    column->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    const QStringList names = {u"日"_s, u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s};
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(names.at(i), this);
        label->setFont(FormStyle::font(12));
        label->setAlignment(Qt::AlignCenter);
        m_weekdays.append(label);
        grid->addWidget(label, 0, i);
        grid->setColumnStretch(i, 1);
    }
    for (int i = 0; i < kCells; ++i) {
        auto *cell = new DayCell(this);
        // The lambda reads cell->day at click time, so a reused cell picks whichever day the last
        // render gave it.
        connect(cell, &QAbstractButton::clicked, this, [this, cell] { pick(cell->day); });
        m_cells.append(cell);
        // Row 0 holds the weekday titles, so cell i goes to row 1 + i / 7; cell 8 lands at row 2,
        // column 1.
        grid->addWidget(cell, 1 + i / 7, i % 7, Qt::AlignCenter);
    }
    column->addLayout(grid);
    // Colours first, then the first fill of the cells.
    restyle();
    render();
}

QString FormCalendar::title(const QDate &month)
{
    if (!month.isValid())
        return QString();
    // The month number has no leading zero, so February shows as 2, not 02.
    return QString::number(month.year()) + u" 年 "_s + QString::number(month.month()) + u" 月"_s;
}

QList<QDate> FormCalendar::days(const QDate &month)
{
    QList<QDate> out;
    const QDate first(month.year(), month.month(), 1);
    if (!month.isValid() || !first.isValid())
        return out;
    // dayOfWeek gives Monday 1 … Sunday 7. A month whose 1st is a Thursday (4) gets lead 4, so the
    // grid opens on the Sunday four days earlier.
    const int lead = first.dayOfWeek() % 7; // Sunday first: Sunday 0 … Saturday 6
    const QDate start = first.addDays(-lead);
    out.reserve(kCells);
    // 42 days always cover the month, because the lead is at most 6 and 6 + 31 = 37.
    for (int i = 0; i < kCells; ++i)
        out.append(start.addDays(i));
    return out;
}

QDateTime FormCalendar::startOfDay(const QDate &day, const QTimeZone &zone)
{
    // Midnight or, where the zone skips it, the first moment after the gap.
    return day.startOfDay(zone);
}

void FormCalendar::shift(int months)
{
    // On an invalid result nothing changes and there is no render.
    const QDate moved = m_month.addMonths(months);
    if (!moved.isValid())
        return;
    m_month = moved;
    // The cursor keeps its day number, clamped to the new month: the 31st becomes the 30th in a
    // 30-day month.
    m_cursor = QDate(m_month.year(), m_month.month(), std::min(m_cursor.day(), m_month.daysInMonth()));
    render();
}

void FormCalendar::pick(const QDate &day)
{
    const QDateTime value = startOfDay(day, m_zone);
    // An invalid day or instant leaves the selection unchanged and emits nothing.
    if (!value.isValid())
        return;
    m_selection = value;
    render();
    Q_EMIT picked(value);
}

void FormCalendar::pickToday()
{
    // m_month is not moved here, so when today lies outside the shown grid no cell shows the
    // selection.
    m_selection = QDateTime::currentDateTime().toTimeZone(m_zone);
    render();
    Q_EMIT picked(m_selection);
}

QString FormCalendar::shownTitle() const { return m_title->text(); }

QAbstractButton *FormCalendar::cell(const QDate &day) const
{
    for (QAbstractButton *button : m_cells) {
        if (static_cast<DayCell *>(button)->day == day)
            return button;
    }
    return nullptr;
}

void FormCalendar::render()
{
    m_title->setText(title(m_month));
    const QList<QDate> list = days(m_month);
    // The selection is converted into the calendar's zone before its date is taken, so the marked
    // day matches the zone and not the instant's own offset.
    const QDate selected = m_selection.isValid() ? m_selection.toTimeZone(m_zone).date() : QDate();
    const QDate today = QDateTime::currentDateTime().toTimeZone(m_zone).date();
    for (int i = 0; i < m_cells.size(); ++i) {
        auto *cell = static_cast<DayCell *>(m_cells.at(i));
        // If days() returns an empty list (an invalid month), every cell is hidden.
        cell->setVisible(i < list.size());
        if (i >= list.size())
            continue;
        cell->day = list.at(i);
        cell->inMonth = cell->day.month() == m_month.month() && cell->day.year() == m_month.year();
        cell->selected = cell->day == selected;
        cell->today = cell->day == today;
        // The cursor ring is drawn only while the calendar has focus; the focus handlers below
        // re-render so it appears and disappears.
        cell->cursor = hasFocus() && cell->day == m_cursor;
        // The ISO day makes each cell findable by name.
        cell->setAccessibleName(cell->day.toString(u"yyyy-MM-dd"_s));
        cell->update();
    }
}

void FormCalendar::restyle()
{
    const QPalette pal = palette();
    FormStyle::setTextColor(m_title, FormStyle::primary(pal));
    for (QLabel *label : std::as_const(m_weekdays))
        FormStyle::setTextColor(label, FormStyle::secondary(pal));
}

void FormCalendar::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -7; break;
    case Qt::Key_Down: step = 7; break;
    // shift() renders by itself, so the method returns at once.
    case Qt::Key_PageUp: shift(-1); return;
    case Qt::Key_PageDown: shift(1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pick(m_cursor);
        return;
    default:
        // Keys the calendar does not use go to the base class.
        QWidget::keyPressEvent(event);
        return;
    }
    // Up/Down move by a week. From the 28th of a 30-day month, Down reaches the 5th of the next
    // month, and the shown month follows to that month's 1st.
    m_cursor = m_cursor.addDays(step);
    if (m_cursor.year() != m_month.year() || m_cursor.month() != m_month.month())
        m_month = QDate(m_cursor.year(), m_cursor.month(), 1);
    render();
}

void FormCalendar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void FormCalendar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    render();
}

void FormCalendar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    render();
}

#include "moc_FormCalendar.cpp"
