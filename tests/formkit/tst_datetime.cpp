/*
 * Exercises the date and time picker fields under QtTest. It first checks FormCalendar's static
 * six-week grid and caption, and FormTimeField::withTime's arithmetic across zones and
 * daylight-saving edges. It then drives live widgets by mouse and keys through their popovers.
 * Each widget test builds its field, pins it to kShanghai where wall-clock values are checked,
 * settles it, and watches dateChanged with a QSignalSpy. The glyph and screenshot tests switch the
 * shared ThemeStore appearance, which cleanupTestCase puts back to System after the last test.
 */
#include "TestRegistry.h"

#include "PageTestUtil.h"
#include "ScreenTest.h"

#include "Core/ThemeStore.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCalendar.h"
#include "UI/Form/FormDateField.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormPopover.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormTimeField.h"
#include "UI/Look/FormStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Zones shared by the data rows and the helper. Shanghai keeps one offset all year, while Berlin
// has the daylight-saving switches that the setTime rows exercise.
const QTimeZone kShanghai("Asia/Shanghai");
const QTimeZone kBerlin("Europe/Berlin");

// Builds a wall-clock instant in the given zone, Shanghai when none is named, so rows read as
// local times.
QDateTime at(int y, int mo, int d, int h, int mi, int s, const QTimeZone &zone = kShanghai)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

} // namespace

// The date field with its month calendar and the time field: grids, captions,
// what a pick writes, the time arithmetic, and the popovers.
class TestDateTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The glyph and screenshot tests leave the shared theme in Light or Dark; returning to System
    // keeps that choice from outlasting this class.
    void cleanupTestCase() { ThemeStore::shared().setAppearance(AppearanceMode::System); }

    // Each row gives a day inside the month (not always the 1st), the expected first and last of
    // the 42 cells, and the caption. A month that starts on a Sunday must not get a whole leading
    // week of the month before.
    void calendarDays_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("title");
        // Feb 1 2026 is a Sunday, so it is the first cell; 41 days on from it is Mar 14.
        QTest::newRow("February 2026 begins on a Sunday") << QDate(2026, 2, 14) << QDate(2026, 2, 1)
                                                          << QDate(2026, 3, 14) << u"2026 年 2 月"_s;
        // Aug 1 is a Saturday, so six July days lead in from Sunday Jul 26; Jul 26 plus 41 days is
        // Sep 5.
        QTest::newRow("August 2026 begins on a Saturday") << QDate(2026, 8, 31) << QDate(2026, 7, 26)
                                                          << QDate(2026, 9, 5) << u"2026 年 8 月"_s;
        QTest::newRow("March 2026 begins on a Sunday too") << QDate(2026, 3, 1) << QDate(2026, 3, 1)
                                                           << QDate(2026, 4, 11) << u"2026 年 3 月"_s;
        // Dec 1 is a Tuesday, so the grid opens on Sunday Nov 29 and its 42nd cell, 41 days on, is
        // Jan 9 2027.
        QTest::newRow("December 2026 into the next year") << QDate(2026, 12, 25) << QDate(2026, 11, 29)
                                                          << QDate(2027, 1, 9) << u"2026 年 12 月"_s;
    }

    void calendarDays()
    {
        QFETCH(QDate, month);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const QList<QDate> days = FormCalendar::days(month);
        // Six rows of seven, whatever the month's length or starting weekday.
        QCOMPARE(days.size(), 42);
        QCOMPARE(days.first(), first);
        QCOMPARE(days.last(), last);
        QCOMPARE(days.first().dayOfWeek(), 7); // Sunday
        // Consecutive cells are exactly one day apart, so there are no gaps or repeats between
        // first and last.
        for (int i = 1; i < days.size(); ++i)
            QCOMPARE(days.at(i - 1).daysTo(days.at(i)), 1);
        QTEST(FormCalendar::title(month), "title");
        // An invalid date yields no cells rather than a grid.
        QVERIFY(FormCalendar::days(QDate()).isEmpty());
    }

    // An hour or minute of -1 means that part is left as it is; the zone is the one the day and
    // the new wall time are read in.
    void setTime_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("hour");   // -1: keep
        QTest::addColumn<int>("minute"); // -1: keep
        QTest::addColumn<QTimeZone>("zone");
        QTest::addColumn<QDateTime>("expected");
        // Besides the hour, the seconds fall to zero: 14:37:25 becomes 09:37:00.
        QTest::newRow("hour 9") << at(2026, 3, 8, 14, 37, 25) << 9 << -1 << kShanghai << at(2026, 3, 8, 9, 37, 0);
        QTest::newRow("then minute 5") << at(2026, 3, 8, 9, 37, 0) << -1 << 5 << kShanghai << at(2026, 3, 8, 9, 5, 0);
        QTest::newRow("both") << at(2026, 3, 8, 23, 59, 59) << 0 << 0 << kShanghai << at(2026, 3, 8, 0, 0, 0);
        // 20:00 UTC on Mar 8 is 04:00 on Mar 9 in Shanghai (UTC+8), so the new 09:00 lands on Mar
        // 9.
        QTest::newRow("the day is read in the zone")
            << QDateTime(QDate(2026, 3, 8), QTime(20, 0), QTimeZone::utc()) << 9 << 0 << kShanghai
            << at(2026, 3, 9, 9, 0, 0);
        // Berlin skips 02:00 to 03:00 on this day; asking for 02:30 yields 03:00 local.
        QTest::newRow("a daylight-saving gap moves forward")
            << at(2026, 3, 29, 12, 0, 0, kBerlin) << 2 << 30 << kBerlin << at(2026, 3, 29, 3, 0, 0, kBerlin);
        // On Oct 25 Berlin passes 02:00 to 03:00 twice; the first 02:30 is still at +2, which is
        // 00:30 UTC, and that is the expected instant.
        QTest::newRow("a repeated hour takes the first")
            << at(2026, 10, 25, 12, 0, 0, kBerlin) << 2 << 30 << kBerlin
            << QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc());
    }

    void setTime()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QTimeZone, zone);
        QFETCH(QDateTime, expected);
        // Maps the -1 sentinels to empty optionals, which withTime takes as keep.
        const QDateTime result = FormTimeField::withTime(date, hour < 0 ? std::nullopt : std::optional<int>(hour),
                                                       minute < 0 ? std::nullopt : std::optional<int>(minute), zone);
        // Compares instants, so the result may carry any zone or offset as long as it names the
        // same moment.
        QCOMPARE(result.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        // The seconds are zeroed in every row, even where no minute was given.
        QCOMPARE(result.time().second(), 0);
    }

    void pickingADayWritesItsMidnightAndCloses()
    {
        // The start value has a time of day and seconds, so the midnight written by a pick is
        // visible.
        FormDateField field(at(2026, 3, 3, 14, 37, 25));
        field.setTimeZone(kShanghai);
        ScreenTest::settle(&field);
        // Only the date part is shown, read in the field's zone.
        QCOMPARE(field.shownText(), u"2026-03-03"_s);
        QSignalSpy changed(&field, &FormDateField::dateChanged);
        QTest::mouseClick(&field, Qt::LeftButton);
        QVERIFY(field.isOpen());
        FormCalendar *calendar = field.calendar();
        QVERIFY(calendar);
        QCOMPARE(calendar->shownTitle(), u"2026 年 3 月"_s);
        // The open flag is set at once, but the popover may become visible only after the event
        // loop runs, hence the retry.
        QTRY_VERIFY(field.popover()->isVisible());
        QCOMPARE(field.popover()->width(), FormDateField::kPopoverWidth);
        // cell() finds the button for a shown day; null would mean the day is not in the grid.
        QAbstractButton *twelfth = calendar->cell(QDate(2026, 3, 12));
        QVERIFY(twelfth);
        QTest::mouseClick(twelfth, Qt::LeftButton);
        QCOMPARE(changed.size(), 1);
        // A pick writes midnight in the field's zone, dropping 14:37:25, and emits dateChanged
        // exactly once.
        QCOMPARE(field.date(), at(2026, 3, 12, 0, 0, 0));
        // Checked again after converting to Shanghai, so the midnight holds in that zone whatever
        // zone date() reports.
        QCOMPARE(field.date().toTimeZone(kShanghai).time(), QTime(0, 0));
        // Closing can be deferred, hence the retry.
        QTRY_VERIFY(!field.isOpen());
        QCOMPARE(field.shownText(), u"2026-03-12"_s);
    }

    void arrowsBrowseWithoutWriting()
    {
        // Starts on Jan 31 so browsing forward passes a month shorter than the starting day.
        FormDateField field(at(2026, 1, 31, 8, 0, 0));
        field.setTimeZone(kShanghai);
        ScreenTest::settle(&field);
        QSignalSpy changed(&field, &FormDateField::dateChanged);
        field.setOpen(true);
        FormCalendar *calendar = field.calendar();
        // Next and previous move only the shown month: neither the field's date nor its open state
        // changes.
        QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
        QCOMPARE(calendar->shownTitle(), u"2026 年 2 月"_s);
        QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
        QCOMPARE(calendar->shownTitle(), u"2026 年 3 月"_s);
        QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
        QCOMPARE(calendar->shownTitle(), u"2026 年 2 月"_s);
        QCOMPARE(changed.size(), 0);
        QVERIFY(field.isOpen());

        // A dimmed day of the next month can be picked; the calendar then
        // opens on that month.
        QTest::mouseClick(calendar->cell(QDate(2026, 3, 7)), Qt::LeftButton);
        // February's grid runs to Mar 14, so Mar 7 is a cell there; picking it writes midnight of
        // that day.
        QCOMPARE(field.date(), at(2026, 3, 7, 0, 0, 0));
        QTRY_VERIFY(!field.isOpen());
        // On reopening, the calendar shows the month of the current date, not the last month
        // browsed.
        field.setOpen(true);
        QCOMPARE(field.calendar()->shownTitle(), u"2026 年 3 月"_s);
        field.setOpen(false);
        QTRY_VERIFY(!field.isOpen());
    }

    void todayWritesThePresentInstant()
    {
        // No zone is set here; the check below works on instants only.
        FormDateField field(at(2020, 5, 5, 5, 5, 5));
        ScreenTest::settle(&field);
        field.setOpen(true);
        const QDateTime before = QDateTime::currentDateTime();
        QTest::mouseClick(field.calendar()->todayButton(), Qt::LeftButton);
        const QDateTime after = QDateTime::currentDateTime();
        // Today writes the current moment, not a midnight, within 1 ms either side of the two
        // clock readings around the click.
        QVERIFY(field.date() >= before.addMSecs(-1) && field.date() <= after.addMSecs(1));
        QTRY_VERIFY(!field.isOpen());
    }

    void keyboardPicksADay()
    {
        FormDateField field(at(2026, 2, 10, 9, 0, 0));
        field.setTimeZone(kShanghai);
        ScreenTest::settle(&field);
        // Keyboard focus lets the Down arrow open the field.
        field.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&field, Qt::Key_Down);
        QVERIFY(field.isOpen());
        FormCalendar *calendar = field.calendar();
        // Focus moves into the calendar after opening, so later keys go to its cursor.
        QTRY_VERIFY(calendar->hasFocus());
        QTest::keyClick(calendar, Qt::Key_Right);
        QTest::keyClick(calendar, Qt::Key_Down);
        // The cursor starts on the field's date: Feb 10, Right to the 11th, Down a week to the
        // 18th.
        QCOMPARE(calendar->cursor(), QDate(2026, 2, 18));
        // Return writes the cursor's day as midnight and closes the popover.
        QTest::keyClick(calendar, Qt::Key_Return);
        QCOMPARE(field.date(), at(2026, 2, 18, 0, 0, 0));
        QTRY_VERIFY(!field.isOpen());
    }

    void timeFieldWritesAndStaysOpen()
    {
        // 14:37:25 shows as 14:37; seconds are not displayed.
        FormTimeField field(at(2026, 3, 8, 14, 37, 25));
        field.setTimeZone(kShanghai);
        ScreenTest::settle(&field);
        QCOMPARE(field.shownText(), u"14:37"_s);
        QSignalSpy changed(&field, &FormTimeField::dateChanged);
        QTest::mouseClick(&field, Qt::LeftButton);
        QVERIFY(field.isOpen());
        FormSelect *hour = field.hourSelect();
        FormSelect *minute = field.minuteSelect();
        QVERIFY(hour && minute);
        // One option per hour and per minute, each labelled with two digits and a unit suffix.
        QCOMPARE(hour->options().size(), 24);
        QCOMPARE(hour->options().first().second, u"00 时"_s);
        QCOMPARE(hour->options().last().second, u"23 时"_s);
        QCOMPARE(minute->options().size(), 60);
        QCOMPARE(minute->options().at(5).second, u"05 分"_s);
        // With a value set, both selects show that value rather than their placeholder.
        QVERIFY(!hour->showsPlaceholder());
        QVERIFY(!minute->showsPlaceholder());
        QCOMPARE(hour->shownText(), u"14 时"_s);

        // Through the hour drop-down's own popover.
        hour->menu()->setOpen(true);
        QTRY_VERIFY(hour->menu()->popup() && hour->menu()->popup()->isVisible());
        const QList<FormMenuItem> items = hour->menu()->items();
        QCOMPARE(items.size(), 24);
        // Runs the tenth item, hour 9, as a click would; the minute stays and the seconds fall to
        // 0.
        items.at(9).run();
        hour->menu()->setOpen(false);
        QCOMPARE(field.date(), at(2026, 3, 8, 9, 37, 0));
        // Unlike the date field, a pick leaves the time popover open.
        QVERIFY(field.isOpen());
        minute->menu()->setOpen(true);
        QTRY_VERIFY(minute->menu()->popup() && minute->menu()->popup()->isVisible());
        minute->menu()->items().at(5).run();
        minute->menu()->setOpen(false);
        QCOMPARE(field.date(), at(2026, 3, 8, 9, 5, 0));
        QCOMPARE(field.shownText(), u"09:05"_s);
        // One dateChanged per pick.
        QCOMPARE(changed.size(), 2);
        QVERIFY(field.isOpen());
        // Only Done closes the popover.
        QTest::mouseClick(field.doneButton(), Qt::LeftButton);
        QTRY_VERIFY(!field.isOpen());
    }

    // The calendar and the clock are drawn at full strength in the kit's glyph
    // colour, in either look and at either scale (a faint, tiny template
    // picture once stood there in the dark look).
    void fieldGlyphsUseTheKitsGlyphInk_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("time");
        QTest::addColumn<qreal>("scale");
        // Eight rows: light and dark, calendar and clock, at 1x and 2x.
        for (const bool dark : {false, true})
            for (const bool time : {false, true})
                for (const qreal scale : {1.0, 2.0})
                    QTest::addRow("%s %s @%gx", dark ? "dark" : "light", time ? "clock" : "calendar", scale)
                        << dark << time << scale;
    }

    void fieldGlyphsUseTheKitsGlyphInk()
    {
        QFETCH(bool, dark);
        QFETCH(bool, time);
        QFETCH(qreal, scale);
        ThemeStore::shared().setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        QApplication::processEvents();
        // Both field kinds are held through their common FormPickerField base, so the checks below
        // serve either.
        std::unique_ptr<FormPickerField> field;
        if (time)
            field = std::make_unique<FormTimeField>(at(2026, 2, 10, 9, 30, 0), 160);
        else
            field = std::make_unique<FormDateField>(at(2026, 2, 10, 9, 0, 0), 160);
        // Polishing applies the current palette before it is read.
        field->ensurePolished();
        // The glyph colour as it lands on the field's background.
        const QColor glyphInk = FormStyle::secondary(field->palette());
        const QColor ground = FormStyle::textBackground(field->palette());
        // Alpha-blends the glyph colour over the background into an opaque colour. For example,
        // with alpha 0.5, a channel of 0.2 over 1.0 becomes 0.6.
        const qreal a = glyphInk.alphaF();
        const QColor ink = QColor::fromRgbF(glyphInk.redF() * a + ground.redF() * (1 - a),
                                            glyphInk.greenF() * a + ground.greenF() * (1 - a),
                                            glyphInk.blueF() * a + ground.blueF() * (1 - a));
        // Renders into an image sized in device pixels with the matching ratio, so at 2x the glyph
        // covers twice the pixels each way.
        QImage image(field->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        field->render(&image);
        // The glyph's box: 10 px in, as tall as a select's chevron box and more.
        const QRect box = QRectF(10 * scale, 0, FormStyle::symbolBox(13) * scale, field->height() * scale).toAlignedRect();
        // Counts matching pixels and their vertical extent. The count's threshold below grows with
        // the square of the scale (20 at 1x, 80 at 2x), while the extent's grows linearly (9, then
        // 18).
        int strong = 0;
        int minY = image.height(), maxY = -1;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int xx = box.left(); xx <= box.right(); ++xx) {
                const QColor c = image.pixelColor(xx, y);
                // Manhattan distance over RGB; a total up to 24 counts as the glyph colour, so
                // pixels only partly covered by a stroke mostly fall outside.
                const int off = std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green())
                                + std::abs(c.blue() - ink.blue());
                if (off <= 24) {
                    ++strong;
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
            }
        }
        // Solid strokes in the glyph colour, about the height of the box.
        QVERIFY2(strong >= 20 * scale * scale, qPrintable(QString::number(strong)));
        QVERIFY2(maxY - minY >= 9 * scale, qPrintable(QString::number(maxY - minY)));
    }

    void fieldLooks()
    {
        // The page paints its own background, so the capture shows the fields on the page colour.
        QWidget page;
        page.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&page);
        auto *date = new FormDateField(at(2026, 2, 10, 9, 0, 0), 150);
        date->setTimeZone(kShanghai);
        auto *time = new FormTimeField(at(2026, 2, 10, 9, 30, 0), 110);
        time->setTimeZone(kShanghai);
        row->addWidget(date);
        row->addWidget(time);
        row->addStretch(1);
        page.resize(320, 60);
        ScreenTest::settle(&page);
        // captureLooks is given the page and a name; the test passes when it reports success.
        QVERIFY(captureLooks(&page, u"date-time-fields"_s));
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        // Set before the widgets are built so they come up in the chosen look.
        ThemeStore::shared().setAppearance(dark ? AppearanceMode::Dark : AppearanceMode::Light);
        QWidget page;
        page.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&page);
        // The 360 px bottom margin keeps the page tall enough that the calendar popover, pasted
        // below the field, falls inside the grabbed pixmap.
        row->setContentsMargins(20, 20, 20, 360);
        auto *from = new FormDateField(at(2026, 2, 10, 9, 0, 0));
        from->setTimeZone(kShanghai);
        auto *to = new FormDateField(at(2026, 2, 24, 9, 0, 0));
        to->setTimeZone(kShanghai);
        auto *time = new FormTimeField(at(2026, 2, 10, 9, 30, 0));
        time->setTimeZone(kShanghai);
        row->addWidget(from);
        row->addWidget(new QLabel(u"至"_s));
        row->addWidget(to);
        row->addSpacing(20);
        row->addWidget(time);
        row->addStretch(1);
        page.resize(620, 420);
        ScreenTest::settle(&page);
        from->setOpen(true);
        QTRY_VERIFY(from->popover()->isVisible());
        // grab() draws only the page's own widgets. The popover is a separate window, so it is
        // grabbed apart and painted at its on-screen spot, mapped into page coordinates.
        QPixmap shot = page.grab();
        {
            QPainter p(&shot);
            p.drawPixmap(page.mapFromGlobal(from->popover()->geometry().topLeft()), from->popover()->grab());
        }
        const QString name = u"/datefield-calendar-"_s + (dark ? u"dark"_s : u"light"_s)
                             + (page.devicePixelRatioF() > 1 ? u"@2x"_s : QString()) + u".png"_s;
        QVERIFY(shot.save(ScreenTest::outputDir() + name));
        from->setOpen(false);
        QTRY_VERIFY(!from->isOpen());

        time->setOpen(true);
        QTRY_VERIFY(time->popover()->isVisible());
        QPixmap timeShot = page.grab();
        {
            QPainter p(&timeShot);
            p.drawPixmap(page.mapFromGlobal(time->popover()->geometry().topLeft()), time->popover()->grab());
        }
        QVERIFY(timeShot.save(ScreenTest::outputDir() + u"/timefield-"_s + (dark ? u"dark"_s : u"light"_s)
                              + (page.devicePixelRatioF() > 1 ? u"@2x"_s : QString()) + u".png"_s));
        time->setOpen(false);
        QTRY_VERIFY(!time->isOpen());
    }
};

// The moc include below supplies the meta-object code for TestDateTime. The class is declared in
// this source file, and without that code its private slots would not be found as tests.
VELMORA_TEST(TestDateTime)
#include "tst_datetime.moc"
