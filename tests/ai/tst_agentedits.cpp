/*
 * Unit tests for the AgentEdits helpers behind the agent form: keyword splitting and rejoining,
 * blank-name checks, toggling item links and tool ids, filtering items by keyword, and the counted
 * texts of the form and its rows. Each data-driven slot pairs a _data table with the slot of the
 * same name, and QFETCH reads that row's columns. No server or widget is involved, so every slot
 * works on plain values only.
 */
#include "TestRegistry.h"

#include "Features/AI/AgentEdits.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fills only the account and item ids, which is enough for toggleLink to compare links and for
// id() to give account|item.
LinkedItem agentEditsLink(const QString &account, const QString &item)
{
    LinkedItem l;
    l.cookieId = account;
    l.itemId = item;
    return l;
}

} // namespace

// The agent form's list edits and texts.
class TestAgentEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitKeywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        // Commas, full-width commas and line feeds all split; blank pieces are dropped and the
        // others trimmed, so this text yields exactly four keywords.
        QTest::newRow("commas, full-width commas and line feeds")
            << u"投诉,举报，退款\n\n 差评 "_s << QStringList{u"投诉"_s, u"举报"_s, u"退款"_s, u"差评"_s};
        QTest::newRow("the enumeration comma does not split") << u"投诉、举报"_s << QStringList{u"投诉、举报"_s};
        QTest::newRow("duplicates kept") << u"a,a"_s << QStringList{u"a"_s, u"a"_s};
        QTest::newRow("ideographic spaces trimmed") << u"\u3000退款\u3000,\t"_s << QStringList{u"退款"_s};
        QTest::newRow("semicolon does not split") << u"a;b"_s << QStringList{u"a;b"_s};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void splitKeywords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        QCOMPARE(AgentEdits::splitKeywords(text), keywords);
        // Feeding keywordsText back through splitKeywords must give the same list for every row,
        // the empty one included.
        QCOMPARE(AgentEdits::splitKeywords(AgentEdits::keywordsText(keywords)), keywords);
    }

    void blankName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("blank");
        // Unicode blanks such as the ideographic space count as blank, yet the row further down
        // expects a lone line feed not to.
        QTest::newRow("ideographic space alone") << u"\u3000"_s << true;
        QTest::newRow("blanks and tabs") << u" \t "_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("a name with blanks around") << u" 客服A "_s << false;
        QTest::newRow("a line break is not blank") << u"\n"_s << false;
    }
    void blankName()
    {
        QFETCH(QString, name);
        QFETCH(bool, blank);
        QCOMPARE(AgentEdits::isBlankName(name), blank);
    }

    void linkToggle()
    {
        Account a;
        a.id = u"shop-a"_s;
        a.remark = u"主店"_s;
        Account b;
        b.id = u"shop-b"_s;
        SimpleItem item{u"9"_s, u"键盘"_s, u"99"_s};
        // One item under two accounts: two links.
        QList<LinkedItem> links = AgentEdits::toggleLink({}, a, item);
        links = AgentEdits::toggleLink(links, b, item);
        QCOMPARE(links.size(), 2);
        // The new link takes the account's remark and the item's title.
        QCOMPARE(links[0].accountRemark, u"主店"_s);
        QCOMPARE(links[0].title, u"键盘"_s);
        QVERIFY(links[0].image.isEmpty());
        // One press removes two equal links and keeps the rest in order.
        links = {agentEditsLink(u"shop-a"_s, u"9"_s), agentEditsLink(u"shop-b"_s, u"9"_s),
                 agentEditsLink(u"shop-a"_s, u"9"_s), agentEditsLink(u"shop-a"_s, u"1"_s)};
        // Entries 0 and 2 are both shop-a|9, so both go, leaving shop-b|9 then shop-a|1 in their
        // original order.
        links = AgentEdits::toggleLink(links, a, item);
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[0].id(), u"shop-b|9"_s);
        QCOMPARE(links[1].id(), u"shop-a|1"_s);
        // Linked again: at the end.
        links = AgentEdits::toggleLink(links, a, item);
        // An absent link is appended after the existing ones, not put back at its old place.
        QCOMPARE(links.last().id(), u"shop-a|9"_s);
    }

    void toolToggle()
    {
        // A present id is removed in every copy ({1, 2, 1, 3} minus 1 gives {2, 3}); an absent id
        // is appended at the end.
        QCOMPARE(AgentEdits::toggleTool({1, 2, 1, 3}, 1), (QList<qint64>{2, 3}));
        QCOMPARE(AgentEdits::toggleTool({2}, 1), (QList<qint64>{2, 1}));
        QCOMPARE(AgentEdits::toggleTool({}, 7), QList<qint64>{7});
    }

    void filter_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("ids");
        // A keyword of blanks only keeps every item in its input order.
        QTest::newRow("blank shows all") << u" \t"_s << QStringList{u"ABC1"_s, u"2"_s, u"3"_s};
        QTest::newRow("id ignoring case") << u"abc"_s << QStringList{u"ABC1"_s};
        QTest::newRow("title ignoring case, trimmed") << u" abc "_s << QStringList{u"ABC1"_s};
        QTest::newRow("title") << u"Abc"_s << QStringList{u"ABC1"_s};
        // Matching is by substring, so the keyword is found inside the longer title of item 2
        // only.
        QTest::newRow("title only") << u"键盘"_s << QStringList{u"2"_s};
        QTest::newRow("nothing") << u"zzz"_s << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, ids);
        const QList<SimpleItem> items{{u"ABC1"_s, u"耳机"_s, {}}, {u"2"_s, u"机械键盘"_s, {}}, {u"3"_s, u"x"_s, {}}};
        QStringList got;
        for (const SimpleItem &i : AgentEdits::filterItems(items, keyword))
            got.append(i.id);
        QCOMPARE(got, ids);
    }

    void texts()
    {
        QCOMPARE(AgentEdits::linkedTitle(0), u"未关联，点击选择"_s);
        QCOMPARE(AgentEdits::linkedTitle(3), u"已关联 3 个商品"_s);
        QCOMPARE(AgentEdits::toolsTitle(2), u"已绑定 2 个工具"_s);
        QCOMPARE(AgentEdits::riskActionHint(u"other"_s), u"关键词回复和默认回复照常，只是不调用 AI"_s);
        Agent a;
        a.priority = 5;
        a.itemCount = 2;
        a.activeStart = u"22:00"_s;
        // With only a start time, no window entry appears. Once the end is also set, the last
        // entry joins the two times with an en dash.
        QCOMPARE(AgentEdits::rowInfo(a), (QStringList{u"优先级 5"_s, u"关联商品 2"_s}));
        a.activeEnd = u"06:00"_s;
        QCOMPARE(AgentEdits::rowInfo(a).last(), u"22:00\u201306:00"_s);
    }
};

VELMORA_TEST(TestAgentEdits)
#include "tst_agentedits.moc"
