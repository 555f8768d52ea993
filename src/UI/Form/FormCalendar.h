#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTimeZone>
#include <QWidget>

class QLabel;
class QAbstractButton;

// The month calendar of the date field: a header with "2026 年 2 月", the
// arrows and "今天", the weekday titles Sunday first, and six weeks of days
// (the neighbouring months' days dimmed but pickable). A pick writes the
// day's 00:00 in the calendar's time zone; "今天" writes the present instant.
// The arrows only change the month on show. Keys: the arrows move the day
// cursor, Page Up / Page Down change the month, Return or Space picks it.
class FormCalendar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCells = 42;

    FormCalendar(const QDateTime &selection, const QDate &month, const QTimeZone &zone = QTimeZone::systemTimeZone(),
               QWidget *parent = nullptr);

    // "2026 年 2 月" for any day of February 2026; empty for an invalid date.
    static QString title(const QDate &month);
    // The 42 days of the month's grid, Sunday first (empty for an invalid date).
    static QList<QDate> days(const QDate &month);
    // 00:00 of `day` in `zone`, or the first existing moment after it when
    // the zone skips midnight that day.
    static QDateTime startOfDay(const QDate &day, const QTimeZone &zone);

    QDate month() const { return m_month; }
    QDateTime selection() const { return m_selection; }
    void shift(int months);
    // What the user does, also for tests.
    void pick(const QDate &day);
    void pickToday();

    QAbstractButton *previousButton() const { return m_previous; }
    QAbstractButton *nextButton() const { return m_next; }
    QAbstractButton *todayButton() const { return m_today; }
    QString shownTitle() const;
    // The cell of a day on show, or null.
    QAbstractButton *cell(const QDate &day) const;
    QDate cursor() const { return m_cursor; }

Q_SIGNALS:
    void picked(const QDateTime &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void render();
    void restyle();

    QDateTime m_selection;
    QDate m_month;
    QTimeZone m_zone;
    QDate m_cursor;
    QLabel *m_title;
    QAbstractButton *m_previous;
    QAbstractButton *m_next;
    QAbstractButton *m_today;
    QList<QLabel *> m_weekdays;
    QList<QAbstractButton *> m_cells;
};
