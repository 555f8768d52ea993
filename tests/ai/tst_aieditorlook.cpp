/*
 * Checks the look of the AI channel editor and the prompt editor. Each view is built against the
 * fixture's fake server and settled, then its widget geometry and rendered pixels are measured.
 * The channel test runs twice, once with model names typed and once with names fetched from the
 * routed models endpoint, and holds each row's left and right edge against the name field's. The
 * toolbar test renders each glyph button at 1x or 2x and compares the glyph area with a freshly
 * drawn icon pixmap. It then uses aiLookInkBox to check centring and height spread. Both tests end
 * by saving screenshots in the light and dark palettes.
 */
#include "AIFixture.h"
#include "ScreenTest.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/AI/AIChannelsViewModel.h"
#include "Platform/Icons.h"
#include "UI/AI/AIChannelEditView.h"
#include "UI/AI/PromptEditorController.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Look/FormStyle.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The box of the painted ink of a picture, in its pixels.
QRect aiLookInkBox(const QImage &image)
{
    // The box starts as an empty QRect, and uniting it with the first 1x1 pixel box gives that
    // pixel. A picture with no pixel over the threshold returns the empty rect.
    QRect box;
    // The image is converted to one known 32-bit format so that qAlpha reads each pixel the same
    // way. Only alpha above 40 of 255 counts as ink, which leaves out faint antialiased edges.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 40)
                box |= QRect(x, y, 1, 1);
    // The box is in device pixels, so for a 2x shot of a 30x26 button it lies within 60x52.
    return box;
}

} // namespace

// How the AI editors are laid out: the channel sheet's fields share one left
// and one right edge, and the prompt editor's toolbar glyphs are one size,
// drawn from their drawings at the screen's scale.
class TestAIEditorLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<AIFixture> f;

private Q_SLOTS:
    void init()
    {
        // Each test function and data row gets a fresh fixture, which must start before any route
        // is added to its server.
        f = std::make_unique<AIFixture>();
        QVERIFY(f->start());
    }
    void cleanup() { f.reset(); }

    void channelFieldsShareOneEdge_data()
    {
        QTest::addColumn<bool>("fetched");
        QTest::newRow("typed models") << false;
        QTest::newRow("fetched models") << true;
    }

    void channelFieldsShareOneEdge()
    {
        // When fetched is false, nothing is fetched and the model menus must stay hidden. When it
        // is true, the view's model fetches the routed two-model list before layout.
        QFETCH(bool, fetched);
        f->server.route("POST", "/api/v1/ai-reply-settings/models",
                        AIFixture::ok({{"data", QJsonObject{{"models", QJsonArray{QJsonObject{{"id", "qwen-max"}},
                                                                                  QJsonObject{{"id", "qwen-plus"}}}}}}}));
        // The channel has a name, key and image model set, so the measured fields hold text.
        API::AIChannel c = AIChannelsViewModel::newChannel();
        c.id = 1;
        c.name = u"通义千问"_s;
        c.apiKey = u"sk-secret"_s;
        c.imageModel = u"wanx-v1"_s;
        AIChannelEditView view(c, {});
        if (fetched)
            awaitTask(view.model()->fetchModels());
        // The fixed 560 width gives every row the same space, and settle lets layout finish before
        // any geometry is read.
        view.resize(560, 900);
        ScreenTest::settle(&view);

        // Maps each widget's top-left into view coordinates, so that fields inside nested layouts
        // are compared on one axis.
        const auto inView = [&view](const QWidget *w) { return QRect(w->mapTo(&view, QPoint(0, 0)), w->size()); };
        const QRect name = inView(view.nameField());
        // Each rect is paired with a title that goes into the compared strings, so a failure names
        // the row that is out of line.
        QList<std::pair<QString, QRect>> rows{{u"服务商类型"_s, inView(view.providerSelect())},
                                              {u"API 地址"_s, inView(view.addressField())},
                                              {u"API Key"_s, inView(view.keyField())},
                                              {u"默认生图尺寸"_s, inView(view.sizeSelect())}};
        const FormInput *models[] = {view.defaultModelField(), view.visionModelField(), view.imageModelField()};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(view.modelMenu(i)->isVisible(), fetched);
            // The row ends with the menu button while there is one.
            QRect row = inView(models[i]);
            // While the menu button shows, the row spans the input united with the button. It is
            // then the button's right edge that must meet the name field's right edge.
            if (fetched)
                row |= inView(view.modelMenu(i));
            rows.append({u"模型 %1"_s.arg(i), row});
            QCOMPARE(models[i]->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
        QCOMPARE(view.nameField()->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(view.addressField()->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        for (const auto &[title, rect] : rows) {
            QVERIFY(rect.isValid());
            // Strings are compared instead of ints so the failure message carries the title and
            // both numbers, e.g. "API Key left 12" against "API Key left 16".
            QCOMPARE(title + u" left "_s + QString::number(rect.left()), title + u" left "_s + QString::number(name.left()));
            QCOMPARE(title + u" right "_s + QString::number(rect.right()),
                     title + u" right "_s + QString::number(name.right()));
        }
        // A long address shows from its start.
        QCOMPARE(view.addressField()->lineEdit()->cursorPosition(), 0);

        // Screenshots are taken only in the fetched row, at 1x and 2x in both palettes, and each
        // capture must return a non-empty result.
        if (fetched) {
            for (const bool dark : {false, true}) {
                view.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
                const QString name = u"ai-channel-editor-aligned-"_s + (dark ? u"dark"_s : u"light"_s);
                QVERIFY(!ScreenTest::capture(&view, name).isEmpty());
                QVERIFY(!ScreenTest::captureAt(&view, name + u"@2x"_s, 2).isEmpty());
            }
        }
    }

    void promptToolbarGlyphs_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }

    // Every glyph button is one size, its glyph centred and of one height
    // with the others, and drawn pixel for pixel from the drawing at the
    // scale it is painted at (not a smaller picture scaled up).
    void promptToolbarGlyphs()
    {
        QFETCH(qreal, scale);
        // Serves agent 1 with content "# 角色" so that the page can load its prompt.
        f->server.route("GET", u"/api/v1/ai-knowledge-bases/1"_s,
                        FakeServer::Response::json(AIFixture::agent(1, u"数码客服"_s, {{"content", "# 角色"}})));
        PromptEditorView page(1, u"数码客服"_s);
        page.resize(620, 520);
        ScreenTest::settle(&page);
        // The text view is read-only until the load finishes, and the toolbar is measured only
        // after that.
        QTRY_VERIFY(!page.editor()->textView()->isReadOnly());
        const QList<QToolButton *> tools = page.toolButtons();
        // The seven buttons are matched by position with the seven symbol names below.
        QCOMPARE(tools.size(), 7);
        const QStringList symbols{u"textformat.size"_s, u"textformat.size.smaller"_s, u"bold"_s,
                                  u"chevron.left.forwardslash.chevron.right"_s, u"list.bullet"_s,
                                  u"list.number"_s, u"text.quote"_s};
        constexpr int kGlyph = 16;
        QList<int> heights;
        for (int i = 0; i < tools.size(); ++i) {
            QToolButton *tool = tools.at(i);
            QCOMPARE(tool->size(), QSize(30, 26));
            QVERIFY(Icons::isOwn(symbols.at(i)));
            // The image is the button size times scale in device pixels, e.g. 60x52 at 2x. Its
            // device pixel ratio is set so that render paints at that scale, and the transparent
            // fill leaves only painted pixels with alpha.
            QImage shot(tool->size() * scale, QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(scale);
            shot.fill(Qt::transparent);
            tool->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
            // The expected glyph is the 16-point symbol in the palette's primary colour at 0.8,
            // drawn at the same scale.
            const QImage glyph =
                Icons::pixmap(symbols.at(i), kGlyph, FormStyle::primary(tool->palette(), 0.8), scale).toImage();
            // A centred 16x16 glyph starts at ((30-16)/2, (26-16)/2) = (7, 5) logical, which is
            // (14, 10) device pixels at 2x.
            const QPoint at = QPoint((tool->width() - kGlyph) / 2, (tool->height() - kGlyph) / 2) * scale;
            const QImage drawn = shot.copy(QRect(at, glyph.size()));
            // Counts pixels whose alpha differs by more than 8 of 255, and a single one fails the
            // row. This catches a glyph scaled up from a smaller picture or placed one pixel off.
            int differing = 0;
            for (int y = 0; y < glyph.height(); ++y)
                for (int x = 0; x < glyph.width(); ++x)
                    differing += std::abs(qAlpha(drawn.pixel(x, y)) - qAlpha(glyph.pixel(x, y))) > 8;
            QVERIFY2(differing == 0, qPrintable(symbols.at(i) + u": "_s + QString::number(differing) + u" pixels differ"_s));
            const QRect ink = aiLookInkBox(shot);
            // The ink's centre must lie within 2 logical pixels, that is 2*scale device pixels, of
            // the shot's centre on each axis.
            QVERIFY2(std::abs(ink.center().x() - shot.width() / 2) <= 2 * scale, qPrintable(symbols.at(i)));
            QVERIFY2(std::abs(ink.center().y() - shot.height() / 2) <= 2 * scale, qPrintable(symbols.at(i)));
            heights.append(ink.height());
        }
        // Heights are in device pixels. At 2x the lowest must be at least 20 and the spread at
        // most 4.
        const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
        QVERIFY2(*low >= 10 * scale && *high - *low <= 2 * scale,
                 qPrintable(u"glyph heights "_s + QString::number(*low) + u".."_s + QString::number(*high)));

        // Screenshots are taken only at the row's own scale: captureAt at 2x, capture at 1x.
        for (const bool dark : {false, true}) {
            page.setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
            const QString name = u"ai-prompt-toolbar-"_s + (dark ? u"dark"_s : u"light"_s);
            if (scale > 1)
                QVERIFY(!ScreenTest::captureAt(&page, name + u"@2x"_s, 2).isEmpty());
            else
                QVERIFY(!ScreenTest::capture(&page, name).isEmpty());
        }
    }
};

VELMORA_TEST(TestAIEditorLook)
#include "tst_aieditorlook.moc"
