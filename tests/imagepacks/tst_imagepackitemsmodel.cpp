/*
 * Checks that ImagePackItemsModel, given a new list, updates its rows by item id instead of
 * resetting. Persistent indexes taken before the change must follow their id to its new row, or
 * become invalid when the id is gone. rowOf and the caption role must match the new list, and a
 * selection change must emit one dataChanged. A list with a repeated id is the one case expected
 * to fall back to a single reset. The two helpers build items named after their ids and read the
 * model's ids back in row order.
 */
#include "TestRegistry.h"

#include "Features/ImagePacks/ImagePackItemsModel.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one item per id, in the given order, named by the id's decimal text plus the suffix; for
// example ids {4, 1} with "*" give names "4*" and "1*", so a later check can tell new data from
// old.
QList<ImagePackItem> modelItems(const QList<qint64> &ids, const QString &suffix = {})
{
    QList<ImagePackItem> out;
    for (qint64 id : ids) {
        ImagePackItem item;
        item.id = id;
        item.name = QString::number(id) + suffix;
        out.append(item);
    }
    return out;
}

// Returns the model's item ids in row order, so they compare directly with an expected id list.
QList<qint64> modelIds(const ImagePackItemsModel &m)
{
    QList<qint64> out;
    for (const ImagePackItem &item : m.items())
        out.append(item.id);
    return out;
}

} // namespace

// The grid's model applies a new list by id: rows move, go and come without
// a reset, so the view keeps its scroll position and what it shows selected.
class TestImagePackItemsModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appliesByIdWithoutReset_data()
    {
        QTest::addColumn<QList<qint64>>("before");
        QTest::addColumn<QList<qint64>>("after");
        QTest::newRow("same") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3};
        QTest::newRow("one gone") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 3};
        QTest::newRow("one new at the top") << QList<qint64>{1, 2, 3} << QList<qint64>{9, 1, 2, 3};
        // Here 2 goes, 4 moves from last to first, 7 is new, and 1 and 3 keep their relative
        // order, so removal, move and insertion all happen in one apply.
        QTest::newRow("gone, moved and new") << QList<qint64>{1, 2, 3, 4} << QList<qint64>{4, 1, 7, 3};
        QTest::newRow("all new") << QList<qint64>{1, 2} << QList<qint64>{5, 6, 7};
        QTest::newRow("emptied") << QList<qint64>{1, 2} << QList<qint64>{};
        QTest::newRow("from empty") << QList<qint64>{} << QList<qint64>{3, 4};
    }
    void appliesByIdWithoutReset()
    {
        QFETCH(QList<qint64>, before);
        QFETCH(QList<qint64>, after);
        ImagePackItemsModel model;
        model.setItems(modelItems(before));
        // These persistent indexes are the evidence: a reset would invalidate every one of them,
        // while a by-id apply must move or invalidate each one on its own.
        QList<QPersistentModelIndex> kept;
        for (int row = 0; row < model.rowCount(); ++row)
            kept.append(QPersistentModelIndex(model.index(row)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // The new items carry a "*" suffix, so the caption check below proves the data was
        // replaced and not only reordered.
        model.setItems(modelItems(after, u"*"_s));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(modelIds(model), after);
        // Entry i of kept belongs to before.at(i); in the "gone, moved and new" row, id 4 kept at
        // row 3 must now sit at row 0, and id 2's index must be invalid.
        for (int i = 0; i < kept.size(); ++i) {
            const qint64 id = before.at(i);
            if (after.contains(id)) {
                QVERIFY(kept.at(i).isValid());
                QCOMPARE(kept.at(i).row(), int(after.indexOf(id)));
            } else {
                QVERIFY(!kept.at(i).isValid());
            }
        }
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.rowOf(after.at(row)), row);
            QCOMPARE(model.index(row).data(ImagePackItemsModel::CaptionRole).toString(),
                     QString::number(after.at(row)) + u"*"_s);
        }
    }

    void selectionRoles()
    {
        ImagePackItemsModel model;
        QList<ImagePackItem> list = modelItems({1, 2});
        // The second item's name is emptied so the caption role's fallback text is checked.
        list[1].name.clear();
        model.setItems(list);
        QCOMPARE(model.index(1).data(ImagePackItemsModel::CaptionRole).toString(), u"图片"_s);
        QVERIFY(!model.index(0).data(ImagePackItemsModel::AnySelectedRole).toBool());
        // One selection change is expected as a single dataChanged signal, although row 0's
        // AnySelectedRole and row 1's SelectedRole both change.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSelection({2});
        QCOMPARE(changed.size(), 1);
        QVERIFY(!model.index(0).data(ImagePackItemsModel::SelectedRole).toBool());
        QVERIFY(model.index(0).data(ImagePackItemsModel::AnySelectedRole).toBool());
        QVERIFY(model.index(1).data(ImagePackItemsModel::SelectedRole).toBool());
        model.setSelection({2});
        QCOMPARE(changed.size(), 1); // the same selection again changes nothing
    }

    void repeatedIdsResetTheModel()
    {
        ImagePackItemsModel model;
        model.setItems(modelItems({1, 2}));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        // With id 3 twice, rows cannot be matched by id, so the model is expected to reset once
        // and still keep both entries in order.
        model.setItems(modelItems({3, 3}));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(modelIds(model), (QList<qint64>{3, 3}));
    }
};

VELMORA_TEST(TestImagePackItemsModel)
#include "tst_imagepackitemsmodel.moc"
