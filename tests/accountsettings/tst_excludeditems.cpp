/*
 * Checks the excluded-items picker with a fixed four-item list. It covers the static filter and
 * orphans helpers of ExcludedItemsModel, the row layout the model builds (orphan section, list
 * header, item rows), and what press does to the list of selected ids, including duplicates. It
 * then drives ExcludedItemsView by mouse and keyboard, and checks the delegate's two-line title
 * wrap. Each test builds its own model from someItems(), so no state passes between tests.
 */
#include "AccountSettingsFixture.h"
#include "TestRegistry.h"

#include "Features/Accounts/ExcludedItemsModel.h"
#include "UI/Accounts/ExcludedItemsDelegate.h"
#include "UI/Accounts/ExcludedItemsView.h"
#include "UI/Look/SearchBox.h"
#include "Platform/Appearance.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The four items give the filter something to tell apart: a mixed-script title, an empty price
// (661002), an empty title (ABC-9), two ids sharing the prefix 6610, and two ids ending in 001.
QList<SimpleItem> someItems()
{
    return {
        SimpleItem{u"661001"_s, u"九成新 Mechanical 键盘"_s, u"199"_s},
        SimpleItem{u"661002"_s, u"蓝牙耳机 Pro"_s, QString()},
        SimpleItem{u"ABC-9"_s, QString(), u"9.9"_s},
        SimpleItem{u"770001"_s, u"考研资料全套"_s, u"30"_s},
    };
}

// Only the ids are kept, in order, so QCOMPARE checks both which items matched and their order.
QStringList ids(const QList<SimpleItem> &items)
{
    QStringList out;
    for (const SimpleItem &i : items)
        out.append(i.id);
    return out;
}

// Reads TitleRole on every row, headers and orphan rows included, so the result shows the whole
// layout and not just the items.
QStringList shownRows(const ExcludedItemsModel &m)
{
    QStringList out;
    for (int row = 0; row < m.rowCount(); ++row)
        out.append(m.index(row).data(ExcludedItemsModel::TitleRole).toString());
    return out;
}

} // namespace

// The excluded-items picker: its search, the ids no longer listed, and what
// each press does to the rule's list.
class TestExcludedItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected rules: the keyword is trimmed of blanks and tabs, matched without case against
    // title and id, and the price is never searched. For example, "001" finds 661001 and 770001
    // through their ids alone.
    void filter_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found");
        const QStringList all{u"661001"_s, u"661002"_s, u"ABC-9"_s, u"770001"_s};
        QTest::newRow("empty lists all") << QString() << all;
        QTest::newRow("only blanks lists all") << u" \t "_s << all;
        QTest::newRow("title") << u"耳机"_s << QStringList{u"661002"_s};
        QTest::newRow("blanks around") << u"  耳机\t"_s << QStringList{u"661002"_s};
        QTest::newRow("case of the title") << u"mechanical"_s << QStringList{u"661001"_s};
        QTest::newRow("case of the id") << u"abc"_s << QStringList{u"ABC-9"_s};
        QTest::newRow("part of the id") << u"6610"_s << QStringList{u"661001"_s, u"661002"_s};
        QTest::newRow("id not in the title") << u"001"_s << QStringList{u"661001"_s, u"770001"_s};
        // 199 is only the price of 661001, so an empty result shows that prices are left out of
        // the search.
        QTest::newRow("price is not searched") << u"199"_s << QStringList();
        // A trailing line break keeps the keyword from matching, so the trimming expected here
        // covers only spaces and tabs.
        QTest::newRow("a line break is not trimmed") << u"耳机\n"_s << QStringList();
    }
    void filter()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        QCOMPARE(ids(ExcludedItemsModel::filter(someItems(), keyword)), found);
    }

    // Orphans are selected ids missing from the item list, kept in selection order and compared as
    // exact text. "abc-9" differs from "ABC-9" in case, and " 661001" has a leading blank, so both
    // count as orphans.
    void orphans_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("orphans");
        QTest::newRow("none chosen") << QStringList() << QStringList();
        QTest::newRow("all listed") << QStringList{u"661002"_s, u"ABC-9"_s} << QStringList();
        QTest::newRow("in chosen order") << QStringList{u"gone-2"_s, u"661001"_s, u"gone-1"_s}
                                         << QStringList{u"gone-2"_s, u"gone-1"_s};
        QTest::newRow("exact text") << QStringList{u"abc-9"_s, u" 661001"_s} << QStringList{u"abc-9"_s, u" 661001"_s};
    }
    void orphans()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, orphans);
        QCOMPARE(ExcludedItemsModel::orphans(someItems(), selected), orphans);
    }

    // With one orphan the rows are: the orphan section header, "ID: gone-1", the list header (item
    // count and selected count), then the four titles. ABC-9 has no title, so its id is shown in
    // its place.
    void rowsAndHeader()
    {
        ExcludedItemsModel m(someItems(), {u"gone-1"_s, u"661002"_s});
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(shownRows(m), (QStringList{u"已选（商品列表中不存在）"_s, u"ID: gone-1"_s, u"共 4 个 · 已选 2 个"_s,
                                            u"九成新 Mechanical 键盘"_s, u"蓝牙耳机 Pro"_s, u"ABC-9"_s, u"考研资料全套"_s}));
        // Here firstItemRow() is 3: the orphan header, the one orphan row and the list header come
        // first.
        const int first = m.firstItemRow();
        // The detail joins id and price with " · " and a ¥ sign. When the price is empty, as for
        // 661002, the price part is dropped.
        QCOMPARE(m.index(first).data(ExcludedItemsModel::DetailRole).toString(), u"ID: 661001 · ¥199"_s);
        QCOMPARE(m.index(first + 1).data(ExcludedItemsModel::DetailRole).toString(), u"ID: 661002"_s);
        QCOMPARE(m.index(first + 2).data(ExcludedItemsModel::DetailRole).toString(), u"ID: ABC-9 · ¥9.9"_s);
        QCOMPARE(m.index(first + 1).data(ExcludedItemsModel::SelectedRole).toBool(), true);
        QCOMPARE(m.index(first).data(ExcludedItemsModel::SelectedRole).toBool(), false);

        // The count of chosen ids includes those hidden by the search and
        // those not in the list.
        m.setKeyword(u"资料"_s);
        // After the keyword only 770001 is listed, so the total drops to 1. The selected count
        // stays 2 because it counts gone-1 and the hidden 661002.
        QCOMPARE(m.listHeader(), u"共 1 个 · 已选 2 个"_s);
        QCOMPARE(m.orphanIds(), QStringList{u"gone-1"_s});
    }

    // The selection starts with 661002 twice, to show that a press removes every copy of an id.
    void pressing()
    {
        ExcludedItemsModel m(someItems(), {u"661002"_s, u"gone-1"_s, u"770001"_s, u"661002"_s});
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&m, &ExcludedItemsModel::selectedChanged);
        // Looks only at Item rows, by IdRole, so header and orphan rows never match. It returns -1
        // when the id is not shown.
        const auto rowOf = [&m](const QString &id) {
            for (int row = 0; row < m.rowCount(); ++row) {
                if (m.kindAt(row) == ExcludedItemsModel::RowKind::Item
                    && m.index(row).data(ExcludedItemsModel::IdRole).toString() == id)
                    return row;
            }
            return -1;
        };
        // A chosen item loses every occurrence; pressed again it goes last.
        m.press(rowOf(u"661002"_s));
        QCOMPARE(m.selected(), (QStringList{u"gone-1"_s, u"770001"_s}));
        m.press(rowOf(u"661002"_s));
        QCOMPARE(m.selected(), (QStringList{u"gone-1"_s, u"770001"_s, u"661002"_s}));
        // One selectedChanged is emitted per press that changed the list, and its argument is the
        // new list.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().first().toStringList(), m.selected());

        // Headers do nothing; an orphan row leaves, and its section with it.
        m.press(0);
        // The row just before the first item is the list header.
        m.press(m.firstItemRow() - 1);
        // Pressing either header emits nothing, so the count is still 2.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(m.kindAt(1), ExcludedItemsModel::RowKind::Orphan);
        m.press(1);
        QCOMPARE(m.selected(), (QStringList{u"770001"_s, u"661002"_s}));
        // With its only orphan gone, the orphan section header goes too. Row 0 becomes the list
        // header, now reading 4 items and 2 selected.
        QVERIFY(m.orphanIds().isEmpty());
        QCOMPARE(m.kindAt(0), ExcludedItemsModel::RowKind::ListHeader);
        QCOMPARE(m.index(0).data().toString(), u"共 4 个 · 已选 2 个"_s);
    }

    // A duplicated orphan gets one row per copy: row 0 is the section header, rows 1 and 2 are
    // gone-1, row 3 is gone-2. Pressing either gone-1 row removes both copies.
    void anOrphanChosenTwiceLeavesWhole()
    {
        ExcludedItemsModel m(someItems(), {u"gone-1"_s, u"gone-1"_s, u"gone-2"_s});
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m.orphanIds().size(), 3);
        m.press(2); // the second row of gone-1
        QCOMPARE(m.selected(), QStringList{u"gone-2"_s});
        QCOMPARE(m.orphanIds(), QStringList{u"gone-2"_s});
    }

    // The empty label is shown only when there are no items and no orphans. A single orphan id
    // gives the list rows, so the label stays hidden.
    void emptyAccount()
    {
        ExcludedItemsView view(u"零信用买家"_s, {}, {});
        view.resize(560, 620);
        view.show();
        QVERIFY(!view.emptyLabel()->isHidden());
        QCOMPARE(view.emptyLabel()->text(), u"该账号暂无商品"_s);
        QCOMPARE(view.model()->listHeader(), u"共 0 个 · 已选 0 个"_s);
        ExcludedItemsView withOrphan(u"零信用买家"_s, {}, {u"gone-1"_s});
        QVERIFY(withOrphan.emptyLabel()->isHidden());
    }

    // The search field, a click and the keyboard on the real list.
    void drivenByHand()
    {
        ExcludedItemsView view(u"零信用买家"_s, someItems(), {u"gone-1"_s});
        view.resize(560, 620);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy changed(&view, &ExcludedItemsView::selectedChanged);
        // The blanks around the keyword are trimmed, so only 661002 remains and it is the first
        // item row.
        view.searchBox()->setText(u" 耳机 "_s);
        QCOMPARE(view.model()->filtered().size(), 1);
        const int row = view.model()->firstItemRow();
        const QRect rect = view.list()->visualRect(view.model()->index(row));
        // A click at the centre of the item's rect toggles it on. The view re-emits the model's
        // signal, and 661002 is appended after gone-1.
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(view.model()->selected(), (QStringList{u"gone-1"_s, u"661002"_s}));

        // The list needs focus and a current index so that the key press acts on that item row.
        // Space then toggles 661002 back off.
        view.list()->setFocus();
        view.list()->setCurrentIndex(view.model()->index(row));
        QTest::keyClick(view.list(), Qt::Key_Space);
        QCOMPARE(view.model()->selected(), QStringList{u"gone-1"_s});
        // Up from the first item passes over the header to the orphan.
        QTest::keyClick(view.list(), Qt::Key_Up);
        // Row 1 is the gone-1 orphan row, because row 0 is the orphan header and row 2 is the list
        // header. Return on it removes the orphan and leaves the selection empty.
        QCOMPARE(view.list()->currentIndex().row(), 1);
        QTest::keyClick(view.list(), Qt::Key_Return);
        QVERIFY(view.model()->selected().isEmpty());
    }

    // twoLines wraps a title to a 300-pixel width in the given font. A short title stays on one
    // line; a title repeated four times is cut to two lines, with an ellipsis ending the second.
    void twoLinesAtMost()
    {
        const QFont font = Appearance::font(13.5);
        const QStringList one = ExcludedItemsDelegate::twoLines(u"短标题"_s, font, 300);
        QCOMPARE(one, QStringList{u"短标题"_s});
        const QString longTitle = u"全新未拆封正品保证支持验货的超长商品标题"_s.repeated(4);
        const QStringList two = ExcludedItemsDelegate::twoLines(longTitle, font, 300);
        QCOMPARE(two.size(), 2);
        QVERIFY(two.last().endsWith(u"…"_s));
    }
};

VELMORA_TEST(TestExcludedItems)
#include "tst_excludeditems.moc"
