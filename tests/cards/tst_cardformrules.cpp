/*
 * Table-driven checks of the pure helpers behind the card form and the list rows.
 * CardFormRules::validate returns the first failing message, or nothing when the card passes.
 * CardFormRules::payload builds the JSON body sent on create or edit. CardRowText derives a row's
 * type tag, tooltip, figures and flag tags. ClearTextAddress::travelsInClear decides which
 * addresses warrant a plain-text warning. Each _data slot builds Card values through make(), and
 * its paired slot compares one call against the expected column, so a new rule is covered by
 * adding a row rather than a slot.
 */
#include "TestRegistry.h"

#include "Features/Cards/CardFormRules.h"
#include "Features/Cards/CardRowText.h"
#include "Features/Cards/ClearTextAddress.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts from Card::blank(), so every field a row doesn't set keeps its blank default. The name
// defaults to non-empty so rows aimed at other rules get past the name check, which the first
// validation row shows runs before everything else.
Card make(const QString &type, const QString &name = u"卡"_s)
{
    Card c = Card::blank();
    c.type = type;
    c.name = name;
    return c;
}

} // namespace

// Registers Card as a meta-type so it can be a QTest::addColumn type and be read back with QFETCH.
Q_DECLARE_METATYPE(Card)

// What the card form checks and sends, and what a list row says.
class TestCardFormRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validation_data()
    {
        QTest::addColumn<Card>("card");
        QTest::addColumn<QString>("message"); // empty: passes

        // The name is an ordinary space plus U+3000, so the blank-name check must trim the
        // ideographic space as well. Content is set so only the name can fail.
        Card c = make(u"text"_s, u" \u3000"_s);
        c.textContent = u"x"_s;
        QTest::newRow("blank name first") << c << u"请输入卡券名称"_s;

        // Content made only of newlines and a space counts as empty for a text card.
        c = make(u"text"_s);
        c.textContent = u"\n \n"_s;
        QTest::newRow("text needs content") << c << u"请输入固定文字内容"_s;

        c = make(u"data"_s);
        c.dataContent = u"\n\n"_s;
        QTest::newRow("data of line breaks") << c << u"请输入批量数据"_s;

        // An address of a space and a tab counts as missing, like an empty one.
        c = make(u"api"_s);
        c.apiUrl = u" \t"_s;
        QTest::newRow("api needs address") << c << u"请输入 API 地址"_s;

        // Image cards are exempt from the placeholder rule and need no content, so this row passes
        // with a plain note.
        c = make(u"image"_s);
        c.description = u"看图"_s;
        QTest::newRow("image note without placeholder passes") << c << QString();

        c = make(u"text"_s);
        c.textContent = u"t"_s;
        c.description = u"看图"_s;
        QTest::newRow("text note needs placeholder")
            << c << u"非图片类型卡券的备注中必须包含 {DELIVERY_CONTENT} 变量"_s;

        // A lower-case placeholder is refused, so the placeholder match is exact and
        // case-sensitive.
        c = make(u"text"_s);
        c.textContent = u"t"_s;
        c.description = u"{delivery_content}"_s;
        QTest::newRow("placeholder is case-sensitive")
            << c << u"非图片类型卡券的备注中必须包含 {DELIVERY_CONTENT} 变量"_s;

        // A type the form doesn't know is validated as a text card, so empty textContent fails
        // with the text-content message.
        c = make(u"foo"_s);
        c.textContent = QString();
        QTest::newRow("unknown type checked as text") << c << u"请输入固定文字内容"_s;

        // With isMultiSpec set, specName alone is not enough; both name and value must be filled.
        c = make(u"data"_s);
        c.dataContent = u"a"_s;
        c.isMultiSpec = true;
        c.specName = u"颜色"_s;
        QTest::newRow("multi-spec needs both") << c << u"多规格卡券必须填写规格名称和规格值"_s;

        // Both the spec and the note are wrong, and the spec message wins, so the spec check runs
        // before the placeholder check.
        c = make(u"text"_s);
        c.textContent = u"t"_s;
        c.isMultiSpec = true;
        c.description = u"no placeholder"_s;
        QTest::newRow("spec before note") << c << u"多规格卡券必须填写规格名称和规格值"_s;

        // Both JSON fields are invalid, and the headers message is the one reported, so headers
        // are parsed first.
        c = make(u"api"_s);
        c.apiUrl = u"https://a.example/x"_s;
        c.apiHeaders = u"not json"_s;
        c.apiParams = u"also bad"_s;
        QTest::newRow("headers before params") << c << u"请求头格式错误，请输入有效的 JSON"_s;

        // "42" is valid JSON text but is still refused, so params must parse to an object or an
        // array.
        c = make(u"api"_s);
        c.apiUrl = u"https://a.example/x"_s;
        c.apiParams = u"42"_s;
        QTest::newRow("bare number refused") << c << u"请求参数格式错误，请输入有效的 JSON"_s;

        // A top-level array is accepted for headers, and whitespace-only params are treated as
        // absent rather than malformed.
        c = make(u"api"_s);
        c.apiUrl = u"https://a.example/x"_s;
        c.apiHeaders = u"[1, 2]"_s;
        c.apiParams = u"  \n"_s;
        QTest::newRow("top-level array passes") << c << QString();

        c = make(u"data"_s);
        c.dataContent = u"a"_s;
        c.description = u"您的卡密：{DELIVERY_CONTENT}"_s;
        QTest::newRow("data with placeholder passes") << c << QString();
    }
    void validation()
    {
        QFETCH(Card, card);
        QFETCH(QString, message);
        // validate yields an empty optional on success; value_or turns that into an empty string
        // so it matches the empty message column.
        QCOMPARE(CardFormRules::validate(card).value_or(QString()), message);
    }

    // QCOMPARE on QJsonObject fails on any extra or missing key, so each expected object lists
    // exactly the keys payload must emit for that combination of creating and sendData.
    void payload_data()
    {
        QTest::addColumn<Card>("card");
        QTest::addColumn<bool>("creating");
        QTest::addColumn<bool>("sendData");
        QTest::addColumn<QJsonObject>("expected");

        // The name " 月卡 " goes out as "月卡" and the content loses its spaces and trailing newline.
        // enabled is present only because creating is true, and an empty description is sent as
        // JSON null.
        Card c = make(u"text"_s, u" 月卡 "_s);
        c.textContent = u" 感谢 \n"_s;
        c.useNoLogisticsForm = true;
        QTest::newRow("new text") << c << true << true
                                  << QJsonObject{{"name", "月卡"}, {"type", "text"}, {"delay_seconds", 0},
                                                 {"use_no_logistics_form", true}, {"is_multi_spec", false},
                                                 {"description", QJsonValue::Null}, {"enabled", true},
                                                 {"text_content", "感谢"}};

        // useNoLogisticsForm is true, yet it is sent as false for this data card, while the text
        // row above sends true. The spec fields are dropped because isMultiSpec is false, and
        // "a\nb\n" is trimmed to "a\nb".
        c = make(u"data"_s);
        c.dataContent = u"a\nb\n"_s;
        c.useNoLogisticsForm = true;
        c.isMultiSpec = false;
        c.specName = u"颜色"_s;
        c.specValue = u"红"_s;
        QTest::newRow("data: no-logistics off, spec dropped")
            << c << false << true
            << QJsonObject{{"name", "卡"}, {"type", "data"}, {"delay_seconds", 0}, {"use_no_logistics_form", false},
                           {"is_multi_spec", false}, {"description", QJsonValue::Null}, {"data_content", "a\nb"}};

        // The same card with sendData false: data_content is left out entirely, so an edit that
        // didn't touch the data doesn't resend it.
        QTest::newRow("edit leaving the data alone")
            << c << false << false
            << QJsonObject{{"name", "卡"}, {"type", "data"}, {"delay_seconds", 0}, {"use_no_logistics_form", false},
                           {"is_multi_spec", false}, {"description", QJsonValue::Null}};

        // The URL is trimmed. Whitespace-only headers are omitted from api_config, and params are
        // sent as the trimmed raw string rather than parsed. specName is trimmed and kept because
        // isMultiSpec is true, and imageUrls become a JSON array.
        c = make(u"api"_s);
        c.apiUrl = u" https://a.example/code "_s;
        c.apiHeaders = u" \n "_s;
        c.apiParams = u"{\"k\": 1}\n"_s;
        c.apiTimeout = 30;
        c.isMultiSpec = true;
        c.specName = u" 颜色 "_s;
        c.specValue = u"红"_s;
        c.imageUrls = {u"/static/uploads/a.png"_s};
        QTest::newRow("api: blank headers dropped, spec kept, images")
            << c << false << true
            << QJsonObject{{"name", "卡"},
                           {"type", "api"},
                           {"delay_seconds", 0},
                           {"use_no_logistics_form", false},
                           {"is_multi_spec", true},
                           {"description", QJsonValue::Null},
                           {"spec_name", "颜色"},
                           {"spec_value", "红"},
                           {"api_config",
                            QJsonObject{{"url", "https://a.example/code"}, {"method", "GET"}, {"timeout", 30},
                                        {"params", "{\"k\": 1}"}}},
                           {"image_urls", QJsonArray{"/static/uploads/a.png"}}};

        // An unknown type keeps its own type string but is sent like text: text_content goes out,
        // and data_content doesn't although it is set. A non-empty note is sent as a string.
        c = make(u"foo"_s);
        c.textContent = u"t"_s;
        c.dataContent = u"x"_s;
        c.description = u"{DELIVERY_CONTENT} 收好"_s;
        QTest::newRow("unknown type saved as text, keeps its type")
            << c << false << true
            << QJsonObject{{"name", "卡"}, {"type", "foo"}, {"delay_seconds", 0}, {"use_no_logistics_form", false},
                           {"is_multi_spec", false}, {"description", "{DELIVERY_CONTENT} 收好"},
                           {"text_content", "t"}};

        // An image card sends no content key at all, and delaySeconds 7200 passes through
        // unchanged even when creating.
        c = make(u"image"_s);
        c.delaySeconds = 7200;
        QTest::newRow("image: no content key, stored delay kept")
            << c << true << true
            << QJsonObject{{"name", "卡"}, {"type", "image"}, {"delay_seconds", 7200},
                           {"use_no_logistics_form", false}, {"is_multi_spec", false},
                           {"description", QJsonValue::Null}, {"enabled", true}};
    }
    void payload()
    {
        QFETCH(Card, card);
        QFETCH(bool, creating);
        QFETCH(bool, sendData);
        QFETCH(QJsonObject, expected);
        QCOMPARE(CardFormRules::payload(card, creating, sendData), expected);
    }

    // tag is the row's type label, figures the texts of CardRowText::figures in order, and red
    // whether any figure is flagged alarming.
    void figures_data()
    {
        QTest::addColumn<Card>("card");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("figures");
        QTest::addColumn<bool>("red");

        // Whitespace-only data leaves 0 remaining, and this is the only row where a figure is
        // alarming.
        Card c = make(u"data"_s);
        c.dataContent = u" \n\t\n"_s;
        QTest::newRow("emptied data") << c << u"批量数据"_s << QStringList{u"剩余 0 条"_s, u"已发货 0 次"_s} << true;
        // "a\n\nb\n" has two non-blank lines, so 2 remain; blank lines are not counted as stock.
        c.dataContent = u"a\n\nb\n"_s;
        c.deliveryCount = 3;
        QTest::newRow("data with stock") << c << u"批量数据"_s << QStringList{u"剩余 2 条"_s, u"已发货 3 次"_s}
                                         << false;
        // A delay of 1 already adds a delay figure, while rows with zero delay show only the
        // delivery figure.
        c = make(u"text"_s);
        c.delaySeconds = 1;
        QTest::newRow("delay from 1") << c << u"固定文字"_s << QStringList{u"已发货 0 次"_s, u"延迟 1s"_s} << false;
        c = make(u"foo"_s);
        c.delaySeconds = 5;
        QTest::newRow("unknown type's tag") << c << u"未知类型"_s << QStringList{u"已发货 0 次"_s, u"延迟 5s"_s}
                                            << false;
        // "Text" with a capital letter is not recognised, because the type string is compared
        // exactly.
        c = make(u"Text"_s);
        QTest::newRow("type compared exactly") << c << u"未知类型"_s << QStringList{u"已发货 0 次"_s} << false;
    }
    void figures()
    {
        QFETCH(Card, card);
        QFETCH(QString, tag);
        QFETCH(QStringList, figures);
        QFETCH(bool, red);
        QCOMPARE(CardRowText::typeTag(card), tag);
        // The raw type of a kind the app does not know stays in the tooltip.
        QCOMPARE(CardRowText::typeToolTip(card),
                 card.cardType() ? QString() : u"类型："_s + card.type);
        QStringList texts;
        bool anyRed = false;
        // The stock count is passed in from card.remaining(), and the alarming flags are OR-ed
        // across all figures.
        for (const CardRowText::Figure &f : CardRowText::figures(card, card.remaining())) {
            texts.append(f.text);
            anyRed = anyRed || f.alarming;
        }
        QCOMPARE(texts, figures);
        QCOMPARE(anyRed, red);
    }

    void flagTags()
    {
        Card c = make(u"text"_s);
        // A card with neither flag gives an empty list. Set flags always come in this order:
        // dockable, then multi-spec.
        QCOMPARE(CardRowText::flagTags(c), QStringList());
        c.isDockable = true;
        c.isMultiSpec = true;
        QCOMPARE(CardRowText::flagTags(c), (QStringList{u"可对接"_s, u"多规格"_s}));
    }

    // warn is true only for plain http to a public host. https, localhost, loopback, private IPv4
    // ranges, link-local, IPv6 unique-local, empty input and text that isn't an address all give
    // false.
    void clearText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("warn");
        QTest::newRow("https") << u"https://codes.example.com/x"_s << false;
        QTest::newRow("public http") << u"http://codes.example.com/x"_s << true;
        // The scheme is matched regardless of case.
        QTest::newRow("public http, upper case") << u"HTTP://8.8.8.8/x"_s << true;
        QTest::newRow("loopback") << u"http://127.0.0.1:9/code"_s << false;
        QTest::newRow("localhost") << u"http://localhost:8080/"_s << false;
        QTest::newRow("ipv6 loopback") << u"http://[::1]/x"_s << false;
        QTest::newRow("10/8") << u"http://10.1.2.3/x"_s << false;
        QTest::newRow("172.16/12") << u"http://172.20.0.5/x"_s << false;
        QTest::newRow("172.32 is public") << u"http://172.32.0.5/x"_s << true;
        QTest::newRow("192.168/16") << u"http://192.168.1.10/x"_s << false;
        QTest::newRow("link-local") << u"http://169.254.10.1/x"_s << false;
        QTest::newRow("unique local v6") << u"http://[fd00::1]/x"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not an address") << u"codes"_s << false;
    }
    void clearText()
    {
        QFETCH(QString, address);
        QFETCH(bool, warn);
        QCOMPARE(ClearTextAddress::travelsInClear(address), warn);
    }
};

VELMORA_TEST(TestCardFormRules)
#include "tst_cardformrules.moc"
