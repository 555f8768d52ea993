/*
 * Table tests for the naming rule behind `AccountNames` and `ChatAccount::title`. The precedence
 * is remark first, then display name, then id, with blanks and markup returned as given. `forId`
 * looks first in the account list and then in the chat's accounts. `of`, and `forId` without a
 * chat list, find shop names only while a `ChatStore` exists.
 */
#include "TestRegistry.h"

#include "Core/AccountNames.h"
#include "Core/ChatStore.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fills only the three fields the rule reads; everything else keeps its default.
ChatAccount namesChatAccount(const QString &id, const QString &displayName, const QString &remark = {})
{
    ChatAccount a;
    a.accountId = id;
    a.displayName = displayName;
    a.remark = remark;
    return a;
}

// Only the id and remark are set, because the account list offers nothing else to the rule.
Account namesAccount(const QString &id, const QString &remark)
{
    Account a;
    a.id = id;
    a.remark = remark;
    return a;
}

} // namespace

// The one rule every screen names a seller account by.
class TestAccountNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rule_data()
    {
        // The columns follow the argument order of `AccountNames::title`: remark, display name,
        // id, then the expected name.
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("remark first") << u"主店"_s << u"小鹿二手店"_s << u"demo-shop-1"_s << u"主店"_s;
        QTest::newRow("display name") << QString() << u"小鹿二手店"_s << u"demo-shop-1"_s << u"小鹿二手店"_s;
        QTest::newRow("only the id") << QString() << QString() << u"demo-shop-1"_s << u"demo-shop-1"_s;
        // Nothing is trimmed: a remark of two spaces beats a real display name.
        QTest::newRow("blanks are a remark") << u"  "_s << u"小鹿二手店"_s << u"demo-shop-1"_s << u"  "_s;
        // Tags are returned unchanged, not escaped and not stripped.
        QTest::newRow("markup stays text") << u"<b>主店</b>"_s << QString() << u"x"_s << u"<b>主店</b>"_s;
        // With all three inputs empty, the name is the empty string.
        QTest::newRow("nothing at all") << QString() << QString() << QString() << QString();
    }

    void rule()
    {
        QFETCH(QString, remark);
        QFETCH(QString, displayName);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QCOMPARE(AccountNames::title(remark, displayName, id), name);
        // The chat's own record follows the same rule.
        QCOMPARE(namesChatAccount(id, displayName, remark).title(), name);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // a1 has a remark both in the list and in the chat, and the list's "主店" wins over the
        // chat's "旧备注".
        QTest::newRow("remark of the account list") << u"a1"_s << u"主店"_s;
        // The list has a2 without a remark, so the chat's display name fills in.
        QTest::newRow("shop name without a remark") << u"a2"_s << u"数码回收站"_s;
        // a3 is in the list only, with an empty remark, so the id is used.
        QTest::newRow("no remark, no shop name") << u"a3"_s << u"a3"_s;
        // a4 is missing from the account list, so the chat's record alone names it.
        QTest::newRow("only the chat knows it") << u"a4"_s << u"旧书铺"_s;
        QTest::newRow("unknown id") << u"gone"_s << u"gone"_s;
        // A single-space remark in the list is kept, just as in `rule`.
        QTest::newRow("blank remark kept") << u"a5"_s << u" "_s;
    }

    void lookup()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        const QList<Account> accounts = {namesAccount(u"a1"_s, u"主店"_s), namesAccount(u"a2"_s, QString()),
                                         namesAccount(u"a3"_s, QString()), namesAccount(u"a5"_s, u" "_s)};
        // The chat's remark of a1 is older than the account list's.
        const QList<ChatAccount> chat = {namesChatAccount(u"a1"_s, u"小鹿二手店"_s, u"旧备注"_s),
                                         namesChatAccount(u"a2"_s, u"数码回收站"_s),
                                         namesChatAccount(u"a4"_s, u"旧书铺"_s)};
        // The list and the chat are passed explicitly here, unlike `forId(id, accounts)` below,
        // which relies on a running store.
        QCOMPARE(AccountNames::forId(id, accounts, chat), name);
    }

    void runningChatStoreGivesTheShopNames()
    {
        const Account bare = namesAccount(u"a2"_s, QString());
        // With no `ChatStore` alive and no remark, the name falls back to the id.
        QCOMPARE(AccountNames::of(bare), u"a2"_s);
        {
            // While this store exists, `of` and the two-argument `forId` take display names from
            // it.
            ChatStore store;
            store.setAccounts({namesChatAccount(u"a2"_s, u"数码回收站"_s)});
            QCOMPARE(AccountNames::of(bare), u"数码回收站"_s);
            QCOMPARE(AccountNames::forId(u"a2"_s, {}), u"数码回收站"_s);
            // An account's own remark still beats the store's shop name.
            QCOMPARE(AccountNames::of(namesAccount(u"a2"_s, u"副号"_s)), u"副号"_s);
        }
        // Once the store is destroyed at the end of the block, the same lookup gives the bare id
        // again.
        QCOMPARE(AccountNames::forId(u"a2"_s, {bare}), u"a2"_s);
    }

    void idHint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("hint");
        // The hint is "账号 ID：" plus the id, but only when the id is non-empty and differs from the
        // name.
        QTest::newRow("named") << u"主店"_s << u"demo-shop-1"_s << u"账号 ID：demo-shop-1"_s;
        QTest::newRow("the name is the id") << u"demo-shop-1"_s << u"demo-shop-1"_s << QString();
        QTest::newRow("no id") << u"主店"_s << QString() << QString();
    }

    void idHint()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, hint);
        QCOMPARE(AccountNames::idHint(name, id), hint);
    }
};

VELMORA_TEST(TestAccountNames)
#include "tst_accountnames.moc"
