/*
 * Tests PhraseCategoryOrder against real QSettings, where the saved order is a comma-separated key
 * list under kSettingsKey. The helpers build categories from short "key=name" words, print a list
 * back in that form, and read or write the stored value directly. The kNone marker stands for a
 * row with no stored value or no target. The apply cases check how the saved text orders a given
 * list and that reading leaves the setting unchanged. The move cases check the text written after
 * a move, and the last test runs move on the output of apply.
 */
#include "TestRegistry.h"

#include "Features/QuickReply/PhraseCategoryOrder.h"

#include <QSettings>
#include <QStringList>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Stands for "no value" in the tables.
const QString kNone = QStringLiteral("<none>");

std::optional<QString> optionalText(const QString &text)
{
    // Maps the kNone marker to nullopt, so a table row can say "nothing stored" while an empty
    // string still means an empty stored value.
    return text == kNone ? std::nullopt : std::optional<QString>(text);
}

// Categories from "key" or "key=name" words; server ids count up from 1.
QList<QuickPhraseCategory> list(const QStringList &keys)
{
    QList<QuickPhraseCategory> out;
    qint64 id = 1;
    for (const QString &k : keys) {
        const QStringList parts = k.split(u'=');
        // Without "=name", the name is the key in upper case, so "a" becomes {1, "a", "A"}. Ids
        // count 1, 2, … in the order given.
        out.append({id++, parts.first(), parts.value(1, parts.first().toUpper())});
    }
    return out;
}

QString keysOf(const QList<QuickPhraseCategory> &categories)
{
    QStringList out;
    for (const QuickPhraseCategory &c : categories)
        out.append(c.name.isEmpty() ? c.key : c.key + u'=' + c.name);
    return out.join(u' ');
}

// Reads the raw setting. A missing key gives an empty string.
QString stored() { return QSettings().value(QLatin1StringView(PhraseCategoryOrder::kSettingsKey)).toString(); }

void store(const std::optional<QString> &value)
{
    QSettings settings;
    // nullopt removes the key instead of storing an empty string, because the tables treat those
    // as separate cases.
    if (value)
        settings.setValue(QLatin1StringView(PhraseCategoryOrder::kSettingsKey), *value);
    else
        settings.remove(QLatin1StringView(PhraseCategoryOrder::kSettingsKey));
}

} // namespace

// The operator's own order of the phrase categories, kept in the settings.
class TestCategoryOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Removing the key after each test keeps one test's saved order from reordering the next
    // test's list.
    void cleanup() { store(std::nullopt); }

    void builtInWithoutSavedOrder()
    {
        // Two custom categories follow the built-ins. With nothing saved, apply must keep the
        // given order.
        QList<QuickPhraseCategory> all = QuickPhraseCategory::builtIn();
        all.append(list({u"vip=会员"_s, u"gift=赠品"_s}));
        QStringList names;
        for (const QuickPhraseCategory &c : PhraseCategoryOrder::apply(all))
            names.append(c.name);
        QCOMPARE(names, QStringList({u"通用"_s, u"付款"_s, u"发货"_s, u"售后"_s, u"会员"_s, u"赠品"_s}));
    }

    void apply_data()
    {
        QTest::addColumn<QString>("savedText");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("expected");

        const QStringList abcd = {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("nothing saved") << kNone << abcd << u"a=A b=B c=C d=D"_s;
        QTest::newRow("empty value") << u""_s << abcd << u"a=A b=B c=C d=D"_s;
        // Empty text and separator-only text both fall back to the given order, just like no
        // stored value.
        QTest::newRow("only separators") << u",,"_s << abcd << u"a=A b=B c=C d=D"_s;
        QTest::newRow("full order") << u"d,c,b,a"_s << abcd << u"d=D c=C b=B a=A"_s;
        QTest::newRow("partial order first, the rest as given")
            << u"c,a"_s << abcd << u"c=C a=A b=B d=D"_s;
        QTest::newRow("new category comes last")
            << u"b,a,c,d"_s << QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
            << u"b=B a=A c=C d=D e=E"_s;
        QTest::newRow("empty pieces dropped") << u"c,,a,"_s << abcd << u"c=C a=A b=B d=D"_s;
        // Pieces are compared as written, so " c" matches no key. Only "a" moves to the front, and
        // the rest follow in the order given.
        QTest::newRow("pieces not trimmed") << u" c,a"_s << abcd << u"a=A b=B c=C d=D"_s;
        QTest::newRow("deleted categories skipped")
            << u"gone,c,old"_s << abcd << u"c=C a=A b=B d=D"_s;
        QTest::newRow("a key named twice is placed once")
            << u"c,a,c"_s << abcd << u"c=C a=A b=B d=D"_s;
        // Two categories share the key a. The saved a stands for the first one, and the second is
        // left out of the result altogether.
        QTest::newRow("shared key: the first stands for it")
            << u"b,a"_s << QStringList({u"a=first"_s, u"b"_s, u"a=second"_s})
            << u"b=B a=first"_s;
        QTest::newRow("no categories") << u"a,b"_s << QStringList() << u""_s;
    }
    void apply()
    {
        QFETCH(QString, savedText);
        const std::optional<QString> saved = optionalText(savedText);
        QFETCH(QStringList, given);
        QFETCH(QString, expected);
        store(saved);
        QCOMPARE(keysOf(PhraseCategoryOrder::apply(list(given))), expected);
        // Reading changes nothing.
        if (saved)
            QCOMPARE(stored(), *saved);
    }

    void move_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("targetText");
        QTest::addColumn<QString>("expected");

        // Each row moves key before target in a,b,c,d and expects the whole order to be written as
        // text, even when it did not change.
        QTest::newRow("A before D (dropped on a row below)") << u"a"_s << u"d"_s << u"b,c,a,d"_s;
        QTest::newRow("D before B") << u"d"_s << u"b"_s << u"a,d,b,c"_s;
        QTest::newRow("B before C: unchanged, still written") << u"b"_s << u"c"_s
                                                              << u"a,b,c,d"_s;
        QTest::newRow("no target: to the front") << u"c"_s << kNone << u"c,a,b,d"_s;
        QTest::newRow("unknown target: to the front") << u"d"_s << u"zz"_s << u"d,a,b,c"_s;
        QTest::newRow("on itself: to the front") << u"c"_s << u"c"_s << u"c,a,b,d"_s;
        // A key missing from the list is inserted before the target, so the written order can hold
        // more keys than the list.
        QTest::newRow("key not in the list is added") << u"e"_s << u"b"_s << u"a,e,b,c,d"_s;
    }
    void move()
    {
        QFETCH(QString, key);
        QFETCH(QString, targetText);
        const std::optional<QString> target = optionalText(targetText);
        QFETCH(QString, expected);
        // cleanup removed any stored order, so move starts from the given list order.
        PhraseCategoryOrder::move(key, target, list({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        QCOMPARE(stored(), expected);
    }

    void moveThenApplyListsEveryCategoryOnce()
    {
        // The saved order names one built-in key and one key that no longer exists.
        store(u"shipping,gone"_s);
        QList<QuickPhraseCategory> all = QuickPhraseCategory::builtIn();
        all.append(list({u"vip"_s}));
        const QList<QuickPhraseCategory> shown = PhraseCategoryOrder::apply(all);
        PhraseCategoryOrder::move(u"vip"_s, u"payment"_s, shown);
        // apply showed shipping first, then general, payment, after_sales and vip. Moving vip
        // before payment gives this text, and the deleted key gone is not written back.
        QCOMPARE(stored(), u"shipping,general,vip,payment,after_sales"_s);
        QCOMPARE(keysOf(PhraseCategoryOrder::apply(all)),
                 u"shipping=发货 general=通用 vip=VIP payment=付款 after_sales=售后"_s);
    }
};

VELMORA_TEST(TestCategoryOrder)
#include "tst_categoryorder.moc"
