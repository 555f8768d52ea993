/*
 * Serves an in-memory demo of the chat section: shop accounts with scripted buyer conversations,
 * quick-reply phrases and images, plus HTTP routes that read and change that state.
 * installChatContent builds one DemoState, fills it through buildAccounts and buildQuickReplies,
 * and then passes the same shared_ptr to every route installer. A message sent, a phrase reordered
 * or a buyer blacklisted through one route is therefore seen by every later request. Routes take
 * their ids from the path with segments, answer through ok or fail, and call touch after each
 * change to a conversation's messages so its list summary and sort time stay current. Demo
 * pictures are drawn on demand, and uploads are kept in memory under their URL path.
 */
#include "FakeServerDemoState.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

using Request = FakeServer::Request;
using Response = FakeServer::Response;

// Linear search by the "account_id" stored in each account's JSON. It returns a pointer into the
// accounts list, or nullptr when no account matches. The pointer is only valid until that list is
// changed and may reallocate.
DemoState::Account *DemoState::account(const QString &id)
{
    for (auto &a : accounts) {
        if (a.json.value(QLatin1String("account_id")).toString() == id)
            return &a;
    }
    return nullptr;
}

DemoState::Conversation *DemoState::conversation(const QString &accountId, const QString &cid)
{
    // Looks up the account first, so a cid that exists only under another account is not found.
    // Conversation ids are unique per account, not across accounts.
    Account *a = account(accountId);
    if (!a)
        return nullptr;
    for (auto &c : a->conversations) {
        if (c.json.value(QLatin1String("cid")).toString() == cid)
            return &c;
    }
    return nullptr;
}

namespace DemoSupport {

// Splits the part of the path after prefix into percent-decoded segments. For example,
// "/api/v1/chat-new/messages/demo-shop-1/demo_cid_1_2" with prefix ".../messages/" gives
// ["demo-shop-1", "demo_cid_1_2"].
QStringList segments(const Request &request, const QString &prefix)
{
    QString raw = request.rawPath;
    // If the prefix does not match, the whole raw path is split instead, so route handlers still
    // receive a list. It is just not the one they expect.
    if (raw.startsWith(prefix))
        raw = raw.mid(prefix.size());
    QStringList out;
    // Decoding happens after the split, so an encoded "%2F" stays inside one segment and does not
    // create a new one. SkipEmptyParts drops doubled or trailing slashes.
    for (const QString &part : raw.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        out.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return out;
}

// Success envelope: "success" is inserted last, so it overrides any "success" key already present
// in extra.
Response ok(const QJsonObject &extra)
{
    QJsonObject o = extra;
    o.insert(QLatin1String("success"), true);
    return Response::json(o);
}

// Error envelope with success=false and a human-readable message. Every handler in this file uses
// it for not-found and validation failures.
Response fail(const QString &message, int status)
{
    return Response::json(QJsonObject{{QLatin1String("success"), false}, {QLatin1String("message"), message}},
                          status);
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Local time minus the given minutes, in fixed-width "yyyy-MM-dd HH:mm:ss" form. Strings in this
// form sort in time order when compared as strings.
QString minutesAgoText(int minutes)
{
    return QDateTime::currentDateTime().addSecs(-60LL * minutes).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds a size×size PNG: a palette colour picked from the seed's hash fills the image, and a
// lighter disc is drawn in the middle. The same seed gets the same colour from the six-entry
// palette.
QByteArray swatchPng(const QString &seed, int size)
{
    static const QList<QColor> palette = {QColor(0x4a, 0x90, 0xe2), QColor(0xf5, 0xa6, 0x23), QColor(0x7e, 0xd3, 0x21),
                                          QColor(0x9b, 0x59, 0xb6), QColor(0xe9, 0x1e, 0x63), QColor(0x1a, 0xbc, 0x9c)};
    const QColor colour = palette.at(int(qHash(seed) % uint(palette.size())));
    // Drawn pixel by pixel: the stand-alone server has no GUI application,
    // so no fonts and no painter text.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    const QColor light = colour.lighter(150);
    // The disc radius is a third of the side. For size 96, pixels within 32 of the centre (48,48)
    // are lightened, so the disc spans x 16..80.
    const int r = size / 3;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2;
            const int dy = y - size / 2;
            if (dx * dx + dy * dy <= r * r)
                image.setPixelColor(x, y, light);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes into the in-memory buffer. If encoding fails, the returned byte array is empty.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace DemoSupport

using namespace DemoSupport;

namespace {

// One scripted conversation for buildAccounts. unread is copied straight into the conversation's
// unreadCount, and lines hold its messages in order.
struct Script {
    const char *buyerId;
    const char *buyerNick;
    const char *itemId;
    const char *itemTitle;
    int unread;
    QList<std::pair<bool, const char *>> lines; // (from the seller, text)
};

// Builds a plain text message in the shape the chat routes return. Messages from the seller (self)
// start as readStatus 2 and buyer messages as 0. Routes that send change this to 1 after the call.
QJsonObject message(const QString &id, bool self, const QString &senderId, const QString &senderName,
                    const QString &text, qint64 time)
{
    return QJsonObject{{QLatin1String("messageId"), id},
                       {QLatin1String("senderId"), senderId},
                       {QLatin1String("senderName"), senderName},
                       {QLatin1String("isSelf"), self},
                       {QLatin1String("type"), QStringLiteral("text")},
                       {QLatin1String("text"), text},
                       {QLatin1String("images"), QJsonArray()},
                       {QLatin1String("videos"), QJsonArray()},
                       {QLatin1String("time"), time},
                       {QLatin1String("readStatus"), self ? 2 : 0}};
}

// Gives the one-line preview text for the conversation list. Images and videos get a fixed
// bracketed label, a card uses its "desc", and every other type, including "system" after a
// recall, falls back to "text".
QString summaryOf(const QJsonObject &m)
{
    const QString type = m.value(QLatin1String("type")).toString();
    if (type == QLatin1String("image"))
        return QStringLiteral("[图片]");
    if (type == QLatin1String("video"))
        return QStringLiteral("[视频]");
    if (type == QLatin1String("card"))
        return m.value(QLatin1String("card")).toObject().value(QLatin1String("desc")).toString();
    return m.value(QLatin1String("text")).toString();
}

// Copies the last message's summary and time into the conversation JSON. The conversations route
// sorts by lastMessageTime, so skipping this after a change would leave the conversation's preview
// and place in the list stale. An empty conversation is left as it is.
void touch(DemoState::Conversation &c)
{
    if (c.messages.isEmpty())
        return;
    const QJsonObject &last = c.messages.last();
    c.json.insert(QLatin1String("lastMessageSummary"), summaryOf(last));
    c.json.insert(QLatin1String("lastMessageTime"), last.value(QLatin1String("time")).toInteger());
}

// Seeds three accounts. seeds and scripts are matched by index, so scripts[a] holds account a's
// conversations, and the two lists must stay the same length.
void buildAccounts(DemoState &s)
{
    struct Seed {
        const char *id;
        const char *name;
        const char *remark;
        bool connected;
        const char *status;
    };
    // Only the first account is connected. The other two get a disable reason and report 3600
    // seconds offline.
    const QList<Seed> seeds = {{"demo-shop-1", "小鹿二手店", "主店", true, "active"},
                               {"demo-shop-2", "数码回收站", "", false, "active"},
                               {"demo-shop-3", "旧书铺", "暂停营业", false, "disabled"}};
    const QList<QList<Script>> scripts = {
        {
            {"buyer_1001", "爱吃橘子的猫", "item_2001", "AirPods Pro 二代 全新未拆", 2,
             {{false, "你好，这个耳机还在吗？"}, {true, "在的，全新未拆封，支持验货"},
              {false, "能便宜一点吗"}, {true, "已经是最低价了哦，包邮"},
              {false, "好吧，那我拍了"}, {false, "什么时候发货？"}}},
            {"buyer_1002", "晚风", "item_2002", "Switch 游戏卡 塞尔达", 0,
             {{false, "卡带有划痕吗"}, {true, "没有，几乎全新"}, {false, "好的谢谢"}}},
            {"buyer_1003", "小鹿乱撞", "item_2003", "iPad 保护壳 11寸", 1,
             {{false, "这个适配 2022 款吗？"}}},
        },
        {
            {"buyer_1101", "书虫", "item_2101", "三体 全集 平装", 0, {}},
            {"buyer_1102", "Leo", "item_2102", "算法导论 第三版", 3,
             {{false, "请问有笔记吗"}, {true, "前几章有少量铅笔笔记"}, {false, "可以接受"},
              {false, "发顺丰可以吗"}, {false, "到付也行"}}},
        },
        {
            {"buyer_1201", "路人甲", "item_2201", "旧台灯", 0, {{false, "还在吗"}, {true, "在的"}}},
        },
    };
    // The message clock starts six hours ago and moves forward 90 s per scripted line, across all
    // accounts in order. The seed has 62 scripted lines, about 93 minutes in total, so every
    // seeded time lies in the past and later conversations get later times.
    qint64 clock = nowMs() - 6LL * 3600 * 1000;
    for (int a = 0; a < seeds.size(); ++a) {
        const Seed &seed = seeds.at(a);
        DemoState::Account account;
        account.nick = QString::fromUtf8(seed.name);
        // Avatar URLs point under /static/demo/, which installMediaRoutes answers with a generated
        // swatch. The file name before the dot becomes the swatch seed.
        account.avatar = QStringLiteral("/static/demo/avatar-%1.png").arg(QString::fromUtf8(seed.id));
        account.json = QJsonObject{{QLatin1String("account_id"), QString::fromUtf8(seed.id)},
                                   {QLatin1String("display_name"), QString::fromUtf8(seed.name)},
                                   {QLatin1String("remark"), QString::fromUtf8(seed.remark)},
                                   {QLatin1String("connected"), seed.connected},
                                   {QLatin1String("status"), QString::fromUtf8(seed.status)},
                                   {QLatin1String("disable_reason"),
                                    seed.connected ? QString() : QStringLiteral("账号已手动停用")},
                                   {QLatin1String("live_online"), seed.connected},
                                   {QLatin1String("live_down_seconds"), seed.connected ? 0 : 3600},
                                   {QLatin1String("live_reason"), QString()}};
        for (int c = 0; c < scripts.at(a).size(); ++c) {
            const Script &script = scripts.at(a).at(c);
            DemoState::Conversation conv;
            // Ids are 1-based account and conversation indexes, e.g. the second conversation of
            // the first account is "demo_cid_1_2". The extra messages added below look it up by
            // that id.
            const QString cid = QStringLiteral("demo_cid_%1_%2").arg(a + 1).arg(c + 1);
            const QString buyerId = QString::fromUtf8(script.buyerId);
            const QString buyerNick = QString::fromUtf8(script.buyerNick);
            conv.json = QJsonObject{{QLatin1String("cid"), cid},
                                    {QLatin1String("otherUserId"), buyerId},
                                    {QLatin1String("otherUserName"), buyerNick},
                                    {QLatin1String("otherUserAvatar"),
                                     QStringLiteral("/static/demo/avatar-%1.png").arg(buyerId)},
                                    {QLatin1String("itemTitle"), QString::fromUtf8(script.itemTitle)},
                                    {QLatin1String("itemId"), QString::fromUtf8(script.itemId)},
                                    {QLatin1String("itemImage"),
                                     QStringLiteral("/static/demo/item-%1.png").arg(QString::fromUtf8(script.itemId))},
                                    {QLatin1String("lastMessageSummary"), QString()},
                                    {QLatin1String("lastMessageTime"), 0},
                                    {QLatin1String("joinTime"), clock},
                                    {QLatin1String("unreadCount"), script.unread},
                                    {QLatin1String("orderStatus"), c == 0 ? QStringLiteral("pending_ship") : QString()},
                                    {QLatin1String("orderStatusLabel"), c == 0 ? QStringLiteral("待发货") : QString()}};
            QList<std::pair<bool, const char *>> lines = script.lines;
            // Only buyer_1101's script is empty. Its 45 generated lines make every third line (15
            // of them) a seller reply and the other 30 buyer questions, so pages of 20 stop at 25
            // and 5 messages from the start.
            if (lines.isEmpty()) {
                // A long history, so the chat room has older pages to load.
                for (int i = 1; i <= 45; ++i)
                    lines.append({i % 3 == 0, i % 3 == 0 ? "好的，收到" : "这本书还有吗？第几版？"});
            }
            int n = 0;
            for (const auto &[self, text] : lines) {
                clock += 90 * 1000;
                // Message ids number lines from 1 within each conversation, e.g. "demo_msg_2_1_45"
                // is the last generated line.
                const QString id = QStringLiteral("demo_msg_%1_%2_%3").arg(a + 1).arg(c + 1).arg(++n);
                conv.messages.append(message(id, self, self ? QString::fromUtf8(seed.id) : buyerId,
                                             self ? QString::fromUtf8(seed.name) : buyerNick,
                                             QString::fromUtf8(text), clock));
            }
            touch(conv);
            account.conversations.append(conv);
        }
        s.accounts.append(account);
    }
    // One picture and one item card, so the bubbles have something to draw.
    if (auto *c = s.conversation(QStringLiteral("demo-shop-1"), QStringLiteral("demo_cid_1_2"))) {
        QJsonObject image = message(QStringLiteral("demo_msg_img_1"), false, QStringLiteral("buyer_1002"),
                                    QStringLiteral("晚风"), QString(), clock += 60000);
        image.insert(QLatin1String("type"), QStringLiteral("image"));
        image.insert(QLatin1String("images"), QJsonArray{QStringLiteral("/static/demo/photo-1.png")});
        c->messages.append(image);
        QJsonObject card = message(QStringLiteral("demo_msg_card_1"), false, QStringLiteral("buyer_1002"),
                                   QStringLiteral("晚风"), QString(), clock += 60000);
        card.insert(QLatin1String("type"), QStringLiteral("card"));
        card.insert(QLatin1String("card"), QJsonObject{{QLatin1String("desc"), QStringLiteral("Switch 游戏卡 塞尔达")},
                                                       {QLatin1String("button"), QStringLiteral("查看宝贝")},
                                                       {QLatin1String("kind"), QStringLiteral("item")},
                                                       {QLatin1String("image"),
                                                        QStringLiteral("/static/demo/item-item_2002.png")}});
        c->messages.append(card);
        touch(*c);
    }
}

// Fills the quick-reply lists that installQuickReplyRoutes serves. Ids start at 1 and match
// sort_order.
void buildQuickReplies(DemoState &s)
{
    // The server lists a built-in category too (general: one chip with the
    // built-in one) and one of the operator's own.
    s.categories = {QJsonObject{{"id", 1}, {"key", "general"}, {"name", "通用"}},
                    QJsonObject{{"id", 2}, {"key", "follow_up"}, {"name", "回访"}}};
    const QList<std::pair<const char *, const char *>> phrases = {
        {"在的", "在的，亲，宝贝还在哦"}, {"包邮", "全国包邮，偏远地区除外"}, {"发货时间", "今天下午统一发货"},
        {"退换", "收到有问题可以联系我处理"}};
    int id = 1;
    for (const auto &[title, content] : phrases) {
        s.phrases.append(QJsonObject{{"id", id},
                                     {"title", QString::fromUtf8(title)},
                                     {"content", QString::fromUtf8(content)},
                                     {"category", id == 4 ? "after_sales" : "general"},
                                     {"sort_order", id}});
        ++id;
    }
    s.quickImages = {QJsonObject{{"id", 1}, {"title", "收款码"}, {"image_url", "/static/demo/quick-1.png"}},
                     QJsonObject{{"id", 2}, {"title", "发货说明"}, {"image_url", "/static/demo/quick-2.png"}}};
}

// Offset paging from the front of all. cursor defaults to 0 and limit to 1 when missing or
// non-numeric. For example, with 3 conversations, cursor 0 and limit 2 return items 0 and 1,
// hasMore true and nextCursor 2. cursor 2 then returns item 2, hasMore false and a null
// nextCursor.
Response pageOf(const QList<QJsonObject> &all, const Request &r, const QString &listKey)
{
    const qint64 cursor = r.query.hasQueryItem(QStringLiteral("cursor"))
        ? std::max<qint64>(0, r.query.queryItemValue(QStringLiteral("cursor")).toLongLong())
        : 0;
    const qint64 limit = std::max<qint64>(1, r.query.queryItemValue(QStringLiteral("limit")).toLongLong());
    QJsonArray items;
    for (qint64 i = cursor; i < std::min<qint64>(all.size(), cursor + limit); ++i)
        items.append(all.at(i));
    const bool more = cursor + limit < all.size();
    QJsonObject data{{listKey, items}, {QLatin1String("hasMore"), more}};
    data.insert(QLatin1String("nextCursor"), more ? QJsonValue(cursor + limit) : QJsonValue());
    return ok({{QLatin1String("data"), data}});
}

// Newest `limit` messages before `cursor` (counted from the newest), oldest first.
Response messagePage(const QList<QJsonObject> &all, const Request &r)
{
    // Here cursor counts how many of the newest messages are already loaded. With 45 messages,
    // cursor 0 and limit 20 give end 45, begin 25, items 25..44, and nextCursor 20. Cursor 40 then
    // gives end 5, begin 0, and hasMore false.
    const qint64 cursor = std::max<qint64>(0, r.query.queryItemValue(QStringLiteral("cursor")).toLongLong());
    const qint64 limit = std::max<qint64>(1, r.query.queryItemValue(QStringLiteral("limit")).toLongLong());
    // A cursor beyond the list size clamps end to 0, so the page is empty rather than out of
    // range.
    const qint64 end = std::max<qint64>(0, all.size() - cursor);
    const qint64 begin = std::max<qint64>(0, end - limit);
    QJsonArray items;
    for (qint64 i = begin; i < end; ++i)
        items.append(all.at(i));
    const bool more = begin > 0;
    QJsonObject data{{QLatin1String("messages"), items}, {QLatin1String("hasMore"), more}};
    data.insert(QLatin1String("nextCursor"), more ? QJsonValue(cursor + limit) : QJsonValue());
    return ok({{QLatin1String("data"), data}});
}

// Minimal multipart reader. It finds the part whose headers contain name="<name>" and skips to the
// blank line after those headers. A text field ends at the next CRLF. A file part runs to the last
// "\r\n--" in the body, i.e. up to the closing boundary, so binary data containing CRLF is kept
// whole. Returns empty when the marker or the separator is missing.
QByteArray formField(const QByteArray &body, const QByteArray &name, bool file)
{
    const QByteArray marker = "name=\"" + name + "\"";
    int at = body.indexOf(marker);
    if (at < 0)
        return {};
    at = body.indexOf("\r\n\r\n", at);
    if (at < 0)
        return {};
    at += 4;
    const int end = file ? body.lastIndexOf("\r\n--") : body.indexOf("\r\n", at);
    return end < at ? QByteArray() : body.mid(at, end - at);
}

void installChatRoutes(Routes &server, const std::shared_ptr<DemoState> &state)
{
    // Every route here is a prefix route, and its trailing path segments carry the account id and,
    // where needed, the conversation id.
    const QString base = QStringLiteral("/api/v1/chat-new/");
    auto s = state;

    // The account list, the connection switch and the socket are the chat
    // section's (FakeServerDemo.cpp); these accounts carry the same ids.
    server.routePrefix(QStringLiteral("GET"), base + QStringLiteral("conversations/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("conversations/"));
        // An empty path after the prefix or an unknown id both give the same "account missing"
        // failure.
        DemoState::Account *a = seg.isEmpty() ? nullptr : s->account(seg.first());
        if (!a)
            return fail(QStringLiteral("账号不存在"));
        QList<QJsonObject> all;
        for (const auto &c : a->conversations)
            all.append(c.json);
        // Newest activity first, so sending to a conversation (which calls touch) moves it to the
        // top of page one.
        std::sort(all.begin(), all.end(), [](const QJsonObject &x, const QJsonObject &y) {
            return x.value(QLatin1String("lastMessageTime")).toInteger()
                > y.value(QLatin1String("lastMessageTime")).toInteger();
        });
        return pageOf(all, r, QStringLiteral("conversations"));
    });
    server.routePrefix(QStringLiteral("GET"), base + QStringLiteral("messages/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("messages/"));
        // Exactly two segments, account and cid, are required. Extra or missing segments fail as
        // an unknown conversation.
        DemoState::Conversation *c = seg.size() == 2 ? s->conversation(seg.at(0), seg.at(1)) : nullptr;
        if (!c)
            return fail(QStringLiteral("会话不存在"));
        return messagePage(c->messages, r);
    });
    server.routePrefix(QStringLiteral("POST"), base + QStringLiteral("send-message/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("send-message/"));
        const QJsonObject body = r.json().toObject();
        const QString accountId = seg.value(0);
        // The cid comes from the JSON body, not the path. Only the account id is taken from the
        // path.
        DemoState::Conversation *c = s->conversation(accountId, body.value(QLatin1String("cid")).toString());
        if (!c)
            return fail(QStringLiteral("会话不存在"));
        const QString text = body.value(QLatin1String("text")).toString();
        if (text.trimmed().isEmpty())
            return fail(QStringLiteral("消息不能为空"));
        // Once the conversation is found, its account exists too, so the account lookup used for
        // the nick is non-null. nextId is one counter shared by sent messages, uploads and new
        // quick-reply records.
        QJsonObject m = message(QStringLiteral("demo_msg_%1").arg(++s->nextId), true, accountId,
                                s->account(accountId)->nick, text, nowMs());
        // A freshly sent message is marked 1 rather than the 2 that message() gives seeded seller
        // lines.
        m.insert(QLatin1String("readStatus"), 1);
        c->messages.append(m);
        touch(*c);
        return ok({{QLatin1String("message"), QStringLiteral("发送成功")}});
    });
    server.routePrefix(QStringLiteral("POST"), base + QStringLiteral("send-image/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("send-image/"));
        const QString accountId = seg.value(0);
        // Image sends are multipart: the cid arrives as a form field, and the image bytes as the
        // file part.
        const QString cid = QString::fromUtf8(formField(r.body, "cid", false));
        DemoState::Conversation *c = s->conversation(accountId, cid);
        const QByteArray bytes = formField(r.body, "image", true);
        if (!c || bytes.isEmpty())
            return fail(QStringLiteral("图片发送失败"));
        // The stored path falls under the "/static/uploads/demo-" prefix that installMediaRoutes
        // serves, so the image URL in the message can be fetched right away.
        const QString path = QStringLiteral("/static/uploads/demo-chat-%1").arg(++s->nextId);
        s->uploads.insert(path, bytes);
        QJsonObject m = message(QStringLiteral("demo_msg_%1").arg(s->nextId), true, accountId,
                                s->account(accountId)->nick, QString(), nowMs());
        m.insert(QLatin1String("type"), QStringLiteral("image"));
        m.insert(QLatin1String("images"), QJsonArray{path});
        m.insert(QLatin1String("readStatus"), 1);
        c->messages.append(m);
        touch(*c);
        return ok();
    });
    // Searches every conversation of the path's account for the message id. The first match
    // decides the result: buyer messages are refused, and the sender's own are turned into a
    // system notice in place.
    server.routePrefix(QStringLiteral("POST"), base + QStringLiteral("recall-message/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("recall-message/"));
        DemoState::Account *a = s->account(seg.value(0));
        const QString id = r.json().toObject().value(QLatin1String("messageId")).toString();
        if (a) {
            for (auto &c : a->conversations) {
                for (auto &m : c.messages) {
                    if (m.value(QLatin1String("messageId")).toString() != id)
                        continue;
                    if (!m.value(QLatin1String("isSelf")).toBool())
                        return fail(QStringLiteral("只能撤回自己的消息"));
                    m.insert(QLatin1String("type"), QStringLiteral("system"));
                    m.insert(QLatin1String("text"), QStringLiteral("你撤回了一条消息"));
                    // Clearing images keeps a recalled picture from still being shown. touch then
                    // makes the notice the summary if it was the newest message.
                    m.insert(QLatin1String("images"), QJsonArray());
                    touch(c);
                    return ok();
                }
            }
        }
        return fail(QStringLiteral("消息不存在"));
    });
    server.routePrefix(QStringLiteral("POST"), base + QStringLiteral("read/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("read/"));
        // Marks the conversation read by zeroing unreadCount. It answers success even when the
        // account or cid is unknown.
        if (DemoState::Conversation *c = seg.size() == 2 ? s->conversation(seg.at(0), seg.at(1)) : nullptr)
            c->json.insert(QLatin1String("unreadCount"), 0);
        return ok();
    });
    server.routePrefix(QStringLiteral("POST"), base + QStringLiteral("avatars/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("avatars/"));
        QJsonObject map;
        // Each query names a cid. The answer maps the other user's id to their avatar and nick,
        // and cids that are unknown under the account are skipped. Two cids with the same buyer
        // give one entry.
        const QJsonArray queries = r.json().toObject().value(QLatin1String("queries")).toArray();
        for (const QJsonValue &q : queries) {
            const QString cid = q.toObject().value(QLatin1String("cid")).toString();
            if (DemoState::Conversation *c = s->conversation(seg.value(0), cid)) {
                map.insert(c->json.value(QLatin1String("otherUserId")).toString(),
                           QJsonObject{{QLatin1String("avatar"), c->json.value(QLatin1String("otherUserAvatar"))},
                                       {QLatin1String("nick"), c->json.value(QLatin1String("otherUserName"))}});
            }
        }
        return ok({{QLatin1String("data"), map}});
    });
    server.routePrefix(QStringLiteral("GET"), base + QStringLiteral("account-profile/"), [s, base](const Request &r) {
        const QStringList seg = segments(r, base + QStringLiteral("account-profile/"));
        DemoState::Account *a = s->account(seg.value(0));
        if (!a)
            return fail(QStringLiteral("账号不存在"));
        return ok({{QLatin1String("data"),
                    QJsonObject{{QLatin1String("avatar"), a->avatar}, {QLatin1String("nick"), a->nick}}}});
    });
}

void installBuyerRoutes(Routes &server, const std::shared_ptr<DemoState> &state)
{
    const QString base = QStringLiteral("/api/v1/chat-new/");
    auto s = state;
    // The blacklist is keyed "account|buyer", taken from the first two path segments.
    const QString black = base + QStringLiteral("official-blacklist/");
    server.routePrefix(QStringLiteral("GET"), black, [s, black](const Request &r) {
        const QStringList seg = segments(r, black);
        const bool blocked = s->blacklisted.contains(seg.value(0) + QLatin1Char('|') + seg.value(1));
        return ok({{QLatin1String("data"), QJsonObject{{QLatin1String("blocked"), blocked}}}});
    });
    server.routePrefix(QStringLiteral("POST"), black, [s, black](const Request &r) {
        const QStringList seg = segments(r, black);
        const QString key = seg.value(0) + QLatin1Char('|') + seg.value(1);
        // A third segment of "add" blocks the buyer. Any other value, or none, removes the block.
        const bool add = seg.value(2) == QLatin1String("add");
        if (add)
            s->blacklisted.insert(key);
        else
            s->blacklisted.remove(key);
        return ok({{QLatin1String("message"), add ? QStringLiteral("已加入黑名单") : QStringLiteral("已移出黑名单")},
                   {QLatin1String("data"), QJsonObject{{QLatin1String("blocked"), add}}}});
    });
    const QString block = base + QStringLiteral("auto-reply-block/");
    server.routePrefix(QStringLiteral("GET"), block, [s, block](const Request &r) {
        const QStringList seg = segments(r, block);
        const bool blocked = s->replyBlocked.contains(seg.value(0) + QLatin1Char('|') + seg.value(1));
        return ok({{QLatin1String("data"), QJsonObject{{QLatin1String("blocked"), blocked}}}});
    });
    server.routePrefix(QStringLiteral("PUT"), block, [s, block](const Request &r) {
        const QStringList seg = segments(r, block);
        const QString key = seg.value(0) + QLatin1Char('|') + seg.value(1);
        // A body without a boolean "blocked" reads as false, which lifts the auto-reply block.
        const bool blocked = r.json().toObject().value(QLatin1String("blocked")).toBool();
        if (blocked)
            s->replyBlocked.insert(key);
        else
            s->replyBlocked.remove(key);
        return ok({{QLatin1String("message"), blocked ? QStringLiteral("已暂停自动回复") : QStringLiteral("已恢复自动回复")},
                   {QLatin1String("data"), QJsonObject{{QLatin1String("blocked"), blocked}}}});
    });
    const QString customer = base + QStringLiteral("customer-orders/");
    // Lists s->orders entries whose cookie_id and buyer_id equal the first two path segments,
    // renaming order_id to order_no and keeping only the fields the panel shows.
    server.routePrefix(QStringLiteral("GET"), customer, [s, customer](const Request &r) {
        const QStringList seg = segments(r, customer);
        QJsonArray list;
        for (const QJsonObject &o : s->orders) {
            if (o.value(QLatin1String("cookie_id")).toString() != seg.value(0)
                || o.value(QLatin1String("buyer_id")).toString() != seg.value(1))
                continue;
            list.append(QJsonObject{{QLatin1String("order_no"), o.value(QLatin1String("order_id"))},
                                    {QLatin1String("item_title"), o.value(QLatin1String("item_title"))},
                                    {QLatin1String("amount"), o.value(QLatin1String("amount"))},
                                    {QLatin1String("status"), o.value(QLatin1String("status"))},
                                    {QLatin1String("placed_at"), o.value(QLatin1String("placed_at"))}});
        }
        return ok({{QLatin1String("data"), list}});
    });
    const QString summary = base + QStringLiteral("buyer-summary/");
    server.routePrefix(QStringLiteral("GET"), summary, [s, summary](const Request &r) {
        const QStringList seg = segments(r, summary);
        // Completed and shipped orders count as deals and add their amount, which is stored as a
        // string and parsed. pending_ship orders count as pending. Other statuses only count
        // towards total.
        int total = 0, deal = 0, pending = 0;
        double amount = 0;
        QString first, last;
        for (const QJsonObject &o : s->orders) {
            if (o.value(QLatin1String("cookie_id")).toString() != seg.value(0)
                || o.value(QLatin1String("buyer_id")).toString() != seg.value(1))
                continue;
            ++total;
            const QString status = o.value(QLatin1String("status")).toString();
            if (status == QLatin1String("completed") || status == QLatin1String("shipped")) {
                ++deal;
                amount += o.value(QLatin1String("amount")).toString().toDouble();
            } else if (status == QLatin1String("pending_ship")) {
                ++pending;
            }
            const QString at = o.value(QLatin1String("placed_at")).toString();
            // placed_at is compared as a string, which gives time order for fixed-width timestamps
            // such as minutesAgoText's. With no matching orders, first and last stay empty.
            if (first.isEmpty() || at < first)
                first = at;
            if (last.isEmpty() || at > last)
                last = at;
        }
        return ok({{QLatin1String("data"),
                    QJsonObject{{QLatin1String("rate_count"), total * 3},
                                {QLatin1String("rate_cached"), true},
                                {QLatin1String("orders"),
                                 QJsonObject{{QLatin1String("total"), total},
                                             {QLatin1String("deal"), deal},
                                             {QLatin1String("refund"), 0},
                                             {QLatin1String("closed"), 0},
                                             {QLatin1String("pending"), pending},
                                             {QLatin1String("deal_amount"), amount},
                                             {QLatin1String("first_order_at"), first},
                                             {QLatin1String("last_order_at"), last}}}}}});
    });
}

void installQuickReplyRoutes(Routes &server, const std::shared_ptr<DemoState> &state)
{
    const QString base = QStringLiteral("/api/v1/chat-new/");
    auto s = state;
    // Registers a GET that returns the whole list reached through a pointer to a DemoState member.
    // The handler reads the list on each request, so later edits are visible.
    auto listRoute = [&server](const QString &path, QList<QJsonObject> DemoState::*list,
                               const std::shared_ptr<DemoState> &st) {
        server.route(QStringLiteral("GET"), path, [st, list](const Request &) {
            QJsonArray out;
            for (const QJsonObject &o : (*st).*list)
                out.append(o);
            return ok({{QLatin1String("data"), out}});
        });
    };
    listRoute(base + QStringLiteral("quick-phrases"), &DemoState::phrases, s);
    listRoute(base + QStringLiteral("quick-phrase-categories"), &DemoState::categories, s);
    listRoute(base + QStringLiteral("quick-images"), &DemoState::quickImages, s);

    // Moves the records with the given ids to the front in the given order and keeps the rest in
    // their old order. Unknown ids are skipped. For example, ids [1,2,3,4] with [3,1] become
    // [3,1,2,4].
    auto reorder = [](QList<QJsonObject> &list, const QJsonArray &ids) {
        QList<QJsonObject> sorted;
        for (const QJsonValue &id : ids) {
            for (const QJsonObject &o : list) {
                if (o.value(QLatin1String("id")).toInteger() == id.toInteger())
                    sorted.append(o);
            }
        }
        for (const QJsonObject &o : list) {
            if (!sorted.contains(o))
                sorted.append(o);
        }
        list = sorted;
    };
    server.route(QStringLiteral("POST"), base + QStringLiteral("quick-phrases/reorder"), [s, reorder](const Request &r) {
        reorder(s->phrases, r.json().toObject().value(QLatin1String("ids")).toArray());
        return ok();
    });
    server.route(QStringLiteral("POST"), base + QStringLiteral("quick-images/reorder"), [s, reorder](const Request &r) {
        reorder(s->quickImages, r.json().toObject().value(QLatin1String("ids")).toArray());
        return ok();
    });
    // Stores the posted object as it is, with only a new id from the shared counter added. A
    // phrase whose content is only whitespace is refused.
    server.route(QStringLiteral("POST"), base + QStringLiteral("quick-phrases"), [s](const Request &r) {
        QJsonObject o = r.json().toObject();
        if (o.value(QLatin1String("content")).toString().trimmed().isEmpty())
            return fail(QStringLiteral("内容不能为空"));
        o.insert(QLatin1String("id"), ++s->nextId);
        s->phrases.append(o);
        return ok();
    });
    server.route(QStringLiteral("POST"), base + QStringLiteral("quick-phrase-categories"), [s](const Request &r) {
        const QString name = r.json().toObject().value(QLatin1String("name")).toString();
        // The new category key is derived from its id, e.g. id 7 gives "cat_7". The name is not
        // checked.
        ++s->nextId;
        s->categories.append(QJsonObject{{QLatin1String("id"), s->nextId},
                                         {QLatin1String("key"), QStringLiteral("cat_%1").arg(s->nextId)},
                                         {QLatin1String("name"), name}});
        return ok();
    });
    // PUT and DELETE by id on the three lists.
    struct Editable {
        QString prefix;
        QList<QJsonObject> DemoState::*list;
    };
    const QList<Editable> editable = {{base + QStringLiteral("quick-phrases/"), &DemoState::phrases},
                                      {base + QStringLiteral("quick-phrase-categories/"), &DemoState::categories},
                                      {base + QStringLiteral("quick-images/"), &DemoState::quickImages}};
    for (const Editable &e : editable) {
        server.routePrefix(QStringLiteral("PUT"), e.prefix, [s, e](const Request &r) {
            // The first segment after the prefix is the record id. A missing or non-numeric id
            // parses to 0 and matches nothing unless a record has id 0.
            const qint64 id = segments(r, e.prefix).value(0).toLongLong();
            for (QJsonObject &o : (*s).*(e.list)) {
                if (o.value(QLatin1String("id")).toInteger() != id)
                    continue;
                const QJsonObject body = r.json().toObject();
                // Merges every body key into the matching record and replaces fields one by one,
                // so a partial update keeps the other fields.
                for (auto it = body.begin(); it != body.end(); ++it)
                    o.insert(it.key(), it.value());
                return ok();
            }
            return fail(QStringLiteral("记录不存在"));
        });
        server.routePrefix(QStringLiteral("DELETE"), e.prefix, [s, e](const Request &r) {
            const qint64 id = segments(r, e.prefix).value(0).toLongLong();
            auto &list = (*s).*(e.list);
            // Removes every record with that id, and fails only when none was found.
            const auto n = list.removeIf([id](const QJsonObject &o) { return o.value(QLatin1String("id")).toInteger() == id; });
            return n > 0 ? ok() : fail(QStringLiteral("记录不存在"));
        });
    }
    server.route(QStringLiteral("POST"), base + QStringLiteral("quick-images"), [s](const Request &r) {
        // Multipart upload: the "image" file part is stored under a new uploads path, and the
        // optional "title" text field becomes the record's title.
        const QByteArray bytes = formField(r.body, "image", true);
        if (bytes.isEmpty())
            return fail(QStringLiteral("请选择图片"));
        const QString path = QStringLiteral("/static/uploads/demo-quick-%1").arg(++s->nextId);
        s->uploads.insert(path, bytes);
        s->quickImages.append(QJsonObject{{QLatin1String("id"), s->nextId},
                                          {QLatin1String("title"), QString::fromUtf8(formField(r.body, "title", false))},
                                          {QLatin1String("image_url"), path}});
        return ok();
    });
}

void installMediaRoutes(FakeServer &server, const std::shared_ptr<DemoState> &state)
{
    auto s = state;
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/static/demo/"), [](const Request &r) {
        // The seed is the file name before its first dot, e.g. "avatar-demo-shop-1". Names
        // starting with "photo" get a 320-pixel image and all others 96.
        const QString name = segments(r, QStringLiteral("/static/demo/")).value(0).section(QLatin1Char('.'), 0, 0);
        return Response::text(swatchPng(name, name.startsWith(QLatin1String("photo")) ? 320 : 96), 200, "image/png");
    });
    server.routePrefix(QStringLiteral("GET"), QStringLiteral("/static/uploads/demo-"), [s](const Request &r) {
        // Looks uploads up by the decoded request path, which must equal the path stored when the
        // file was uploaded exactly. Unknown paths get a JSON 404.
        const auto it = s->uploads.constFind(r.path);
        if (it == s->uploads.constEnd())
            return Response::json(QJsonObject{{QLatin1String("detail"), QStringLiteral("Not Found")}}, 404);
        return Response::text(*it, 200, "application/octet-stream");
    });
}

} // namespace

namespace FakeServerDemo {

void installChatContent(FakeServer &server, const SessionPtr &session)
{
    // One state shared by every installer below, which is what lets changes made through one route
    // show up in the others.
    auto state = std::make_shared<DemoState>();
    // The state is seeded before any route is registered, so the first request already sees the
    // demo accounts and quick replies.
    buildAccounts(*state);
    buildQuickReplies(*state);
    Routes routes{server, session};
    installChatRoutes(routes, state);
    installBuyerRoutes(routes, state);
    installQuickReplyRoutes(routes, state);
    // Media routes are registered on the server directly, not through the session-bound Routes
    // wrapper the other installers receive.
    installMediaRoutes(server, state);
    installShopDemoRoutes(routes, state);
}

} // namespace FakeServerDemo
