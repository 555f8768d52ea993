/*
 * Shows the hour and minute of a date-time in a chosen time zone and edits them through a popover
 * with two selects. Each selection goes through withTime(), which keeps the same day in that zone
 * and resolves times that the day skips or repeats. After a change, set() writes the result back
 * into both selects while they exist and emits dateChanged.
 */
#include "UI/Form/MFTimeField.h"

#include "UI/Form/MFButton.h"
#include "UI/Form/MFPopover.h"
#include "UI/Form/MFSelect.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MFTimeField::MFTimeField(const QDateTime &date, qreal width, QWidget *parent)
    : MFPickerField(u"clock"_s, width, parent)
    , m_date(date)
{
    setObjectName(u"MFTimeField"_s);
    setAccessibleName(u"时间"_s);
}

QDateTime MFTimeField::withTime(const QDateTime &date, std::optional<int> hour, std::optional<int> minute,
                                const QTimeZone &zone)
{
    // An invalid date is returned unchanged.
    if (!date.isValid())
        return date;
    const QDateTime local = date.toTimeZone(zone);
    // A missing part keeps the current value in the zone.
    const int h = hour.value_or(local.time().hour());
    const int m = minute.value_or(local.time().minute());
    const QTime wanted(h, m);
    const QDate day = local.date();
    // An out-of-range hour or minute, such as 24 or 60, leaves the date as it was.
    if (!wanted.isValid())
        return date;
    QDateTime result(day, wanted, zone);
    if (!result.isValid()) {
        // The day skips this time: the first moment after the gap.
        const QTimeZone::OffsetData gap = zone.nextTransition(QDateTime(day, QTime(0, 0), zone).addSecs(-1));
        if (!gap.atUtc.isValid())
            return date;
        result = gap.atUtc.toTimeZone(zone);
        if (result.date() != day)
            return date;
        return result;
    }
    // A time the day has twice: Qt names the later one; take the earlier.
    for (const int back : {3600, 1800, 7200}) {
        const QDateTime earlier = result.addSecs(-back).toTimeZone(zone);
        if (earlier.date() == day && earlier.time() == wanted)
            return earlier;
    }
    return result;
}

void MFTimeField::setDate(const QDateTime &date)
{
    m_date = date;
    update();
}

void MFTimeField::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    update();
}

QString MFTimeField::valueText() const
{
    // An invalid date shows as empty text.
    return m_date.isValid() ? m_date.toTimeZone(m_zone).toString(u"HH:mm"_s) : QString();
}

void MFTimeField::set(std::optional<int> hour, std::optional<int> minute)
{
    m_date = withTime(m_date, hour, minute, m_zone);
    update();
    // Syncing the selects shows any shift from withTime, such as a gap moving 02:30 to 03:00. They
    // exist only while the popover is open.
    if (MFSelect *h = hourSelect())
        h->setSelection(m_date.toTimeZone(m_zone).time().hour());
    if (MFSelect *m = minuteSelect())
        m->setSelection(m_date.toTimeZone(m_zone).time().minute());
    // Emitted on every call, even when withTime returned the date unchanged.
    Q_EMIT dateChanged(m_date);
}

QWidget *MFTimeField::makePopoverContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QList<MFSelect::Option> hours;
    for (int h = 0; h < 24; ++h)
        hours.append({h, QString::asprintf("%02d 时", h)});
    QList<MFSelect::Option> minutes;
    for (int m = 0; m < 60; ++m)
        minutes.append({m, QString::asprintf("%02d 分", m)});
    const QTime now = m_date.toTimeZone(m_zone).time();
    auto *hour = new MFSelect(hours, now.hour(), u"请选择"_s, 78, content);
    hour->setObjectName(u"timeHour"_s);
    auto *minute = new MFSelect(minutes, now.minute(), u"请选择"_s, 78, content);
    minute->setObjectName(u"timeMinute"_s);
    // Each select changes only its own part and leaves the other to withTime.
    connect(hour, &MFSelect::selectionChanged, this, [this](const QVariant &v) { set(v.toInt(), std::nullopt); });
    connect(minute, &MFSelect::selectionChanged, this, [this](const QVariant &v) { set(std::nullopt, v.toInt()); });
    row->addStretch(1);
    row->addWidget(hour);
    row->addWidget(minute);
    row->addStretch(1);
    column->addLayout(row);
    // "完成" closes the popover through setOpen(false), which reports through `closed`.
    auto *done = new MFButton(u"完成"_s, MFButton::Look::Primary, [this] { setOpen(false); }, content);
    done->setObjectName(u"timeDone"_s);
    column->addWidget(done, 0, Qt::AlignHCenter);
    return content;
}

MFSelect *MFTimeField::hourSelect() const
{
    // The selects are found by object name inside the popover, so each of these lookups returns
    // null while it is closed.
    return popover() ? popover()->findChild<MFSelect *>(u"timeHour"_s) : nullptr;
}

MFSelect *MFTimeField::minuteSelect() const
{
    return popover() ? popover()->findChild<MFSelect *>(u"timeMinute"_s) : nullptr;
}

MFButton *MFTimeField::doneButton() const
{
    return popover() ? popover()->findChild<MFButton *>(u"timeDone"_s) : nullptr;
}

#include "moc_MFTimeField.cpp"
