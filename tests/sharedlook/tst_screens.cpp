/*
 * Screenshot and rendering tests for the shared look. samplePage assembles a list-style page from
 * TitleBar, SearchBox, Tag, RowButton and other shared widgets inside a PageFrame, and the two
 * page slots capture it in the light and dark palettes and check a background pixel. Other slots
 * check that Chinese text is laid out in a font whose family name contains CJK, and that every
 * name in Icons::symbols draws ink and keeps about the same coverage at scale 1 and 2. The
 * remaining slots check that ThemeStore and Appearance::apply drive the application palette and
 * style.
 */
#include "TestRegistry.h"

#include "Core/ThemeStore.h"
#include "ScreenTest.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Look/RowButton.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Tag.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/UnreadPill.h"
#include "UI/Look/RowChevron.h"
#include "UI/Look/SearchField.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Look/DragScroll.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A page as the list screens build it: title bar, search box, a strip of
// filter tags and rows with tags, pills and chevrons, inside a card.
QWidget *samplePage()
{
    // The page is built from a column of rows: title bar, search row, tag strip, list rows and a
    // search field, with a stretch pushing them to the top.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(6);

    auto *bar = new TitleBar(QStringLiteral("消息"));
    auto *refresh = new QPushButton(QStringLiteral("刷新"));
    // The title bar's pill shows 128, a three-digit count.
    bar->addTrailing(new UnreadPill(128));
    bar->addTrailing(refresh);
    column->addWidget(bar);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 6, 12, 0);
    auto *search = new SearchBox(QStringLiteral("搜索买家或订单号"));
    searchRow->addWidget(search);
    auto *large = new SearchBox(QStringLiteral("大号搜索"), true);
    large->setText(QStringLiteral("键盘"));
    searchRow->addWidget(large);
    column->addLayout(searchRow);

    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(12, 0, 12, 0);
    const QList<std::pair<QString, QColor>> filters = {
        {QStringLiteral("全部"), QColor(0x00, 0x7A, 0xFF)},   {QStringLiteral("待发货"), QColor(0xFF, 0x95, 0x00)},
        {QStringLiteral("已发货"), QColor(0x34, 0xC7, 0x59)}, {QStringLiteral("退款中"), QColor(0xFF, 0x3B, 0x30)},
        {QStringLiteral("已关闭"), QColor(0x8E, 0x8E, 0x93)}, {QStringLiteral("卡密已发"), QColor(0xAF, 0x52, 0xDE)},
        {QStringLiteral("自动回复"), QColor(0x5A, 0xC8, 0xFA)}, {QStringLiteral("AI 客服"), QColor(0x58, 0x56, 0xD6)},
        {QStringLiteral("风控"), QColor(0xFF, 0x2D, 0x55)},    {QStringLiteral("闲鱼"), QColor(0xFF, 0xC8, 0x00)},
    };
    for (const auto &[text, color] : filters)
        chipRow->addWidget(new Tag(text, color));
    column->addWidget(new HScrollView(chips));

    // Unread counts of 3, 99 and 100 give the row pills one, two and three digits, and only the
    // first row is selected.
    const QList<std::tuple<QString, QString, int, bool>> rows = {
        {QStringLiteral("小王的闲置铺"), QStringLiteral("已发货"), 3, true},
        {QStringLiteral("数码回收 · 张先生"), QStringLiteral("待发货"), 99, false},
        {QStringLiteral("Velmora 测试账号"), QStringLiteral("退款中"), 100, false},
    };
    for (const auto &[name, status, unread, selected] : rows) {
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(name));
        // Only the refund status gets the red tag colour, and every other status uses the green
        // one.
        line->addWidget(new Tag(status, status == QStringLiteral("退款中") ? QColor(0xFF, 0x3B, 0x30)
                                                                          : QColor(0x34, 0xC7, 0x59)));
        line->addStretch(1);
        line->addWidget(new UnreadPill(unread));
        line->addWidget(new RowChevron);
        auto *row = new RowButton(content);
        row->setSelected(selected);
        column->addWidget(row);
    }
    column->addWidget(new SearchField(QStringLiteral("搜索商品标题")));
    column->addStretch(1);
    // The caller gets the frame back and is the one that sets its palette, captures it and deletes
    // it.
    return new PageFrame(body, 760, true);
}

// Lays the text out as one line and returns true only if every glyph run uses a raw font whose
// family name contains "CJK". Text that yields no runs returns false. A fallback to any other
// family in any run also returns false, which catches text partly drawn in a non-CJK font.
bool usesCjkFont(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const auto &run : runs) {
        if (!run.rawFont().familyName().contains(QLatin1String("CJK")))
            return false;
    }
    return true;
}

} // namespace

// Screenshots of the shared look, and the fonts and icons behind it.
class TestScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Captured at 900x520 logical pixels, so the saved image is that size times the device pixel
    // ratio. The pixel at (4, 260), at the left edge halfway down, must be the light background
    // 0xFFFFFF.
    void pageFrameLight()
    {
        QWidget *page = samplePage();
        page->setPalette(Appearance::lightPalette());
        const QString path = ScreenTest::capture(page, QStringLiteral("macpage-light"), QSize(900, 520));
        QVERIFY(!path.isEmpty());
        const QImage shot(path);
        QCOMPARE(shot.size(), QSize(900, 520) * page->devicePixelRatioF());
        QCOMPARE(shot.pixelColor(4, 260), QColor(0xFF, 0xFF, 0xFF));
        delete page;
    }

    void pageFrameDark()
    {
        QWidget *page = samplePage();
        page->setPalette(Appearance::darkPalette());
        const QString path = ScreenTest::capture(page, QStringLiteral("macpage-dark"), QSize(900, 520));
        QVERIFY(!path.isEmpty());
        // The same pixel in the dark palette must be 0x1E1E1E.
        QCOMPARE(QImage(path).pixelColor(4, 260), QColor(0x1E, 0x1E, 0x1E));
        delete page;
    }

    void chineseTextUsesACjkFont()
    {
        const QString text = QStringLiteral("闲鱼卖家助手：订单已发货");
        // The application font must list kCjkFamily among its families. The check then runs for
        // the application font, for Appearance::font(17, QFont::DemiBold) and for a label's font.
        QVERIFY(QApplication::font().families().contains(QLatin1String(Appearance::kCjkFamily)));
        QVERIFY(usesCjkFont(QApplication::font(), text));
        QVERIFY(usesCjkFont(Appearance::font(17, QFont::DemiBold), text));

        QLabel label(text);
        label.setFont(Appearance::font(22));
        label.setContentsMargins(16, 12, 16, 12);
        label.setAutoFillBackground(true);
        QVERIFY(usesCjkFont(label.font(), text));
        QVERIFY(!ScreenTest::capture(&label, QStringLiteral("cjk-text")).isEmpty());
    }

    void everySymbolHasAnIcon()
    {
        // More than 100 symbols are expected. Each must draw at least one pixel with non-zero
        // alpha at size 16. Blank symbols are collected together with their source, so a single
        // failure lists all of them.
        const QStringList symbols = Icons::symbols();
        QVERIFY(symbols.size() > 100);
        QStringList missing;
        for (const QString &symbol : symbols) {
            const QPixmap pm = Icons::pixmap(symbol, 16, QColor(Qt::black));
            const QImage image = pm.toImage();
            bool inked = false;
            for (int y = 0; y < image.height() && !inked; ++y)
                for (int x = 0; x < image.width() && !inked; ++x)
                    inked = qAlpha(image.pixel(x, y)) > 0;
            if (!inked)
                missing << symbol + QStringLiteral(" (") + Icons::source(symbol) + QLatin1Char(')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        // An unknown name gives a null icon. "magnifyingglass" is drawn by Icons itself, while
        // "trash" comes from the theme name edit-delete.
        QVERIFY(Icons::icon(QStringLiteral("no.such.symbol")).isNull());
        QVERIFY(Icons::isOwn(QStringLiteral("magnifyingglass")));
        QCOMPARE(Icons::source(QStringLiteral("trash")), QStringLiteral("edit-delete"));
    }

    // Every symbol is the same drawing at a scale of 1 and 2: the theme's
    // larger sizes are other drawings (a filled folder, a coloured picture),
    // which tinted came out as solid blocks.
    void everySymbolKeepsItsShapeAtScaleTwo_data()
    {
        QTest::addColumn<QString>("symbol");
        for (const QString &symbol : Icons::symbols())
            QTest::newRow(qPrintable(symbol)) << symbol;
    }

    void everySymbolKeepsItsShapeAtScaleTwo()
    {
        QFETCH(QString, symbol);
        constexpr int kSize = 22;
        // Mean alpha over all pixels, from 0 for fully clear to 1 for fully opaque. A 22x22 image
        // with 121 fully opaque pixels gives 121/484 = 0.25.
        const auto coverage = [](const QImage &image) {
            double sum = 0;
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y)
                for (int x = 0; x < argb.width(); ++x)
                    sum += qAlpha(argb.pixel(x, y)) / 255.0;
            return sum / (argb.width() * argb.height());
        };
        // The 2× image must be exactly twice the size, and it is scaled down smoothly before its
        // coverage is compared. The change is measured relative to the larger value: 0.25 against
        // 0.22 gives 0.03/0.25 = 0.12 and passes, while 0.25 against 0.6 gives 0.35/0.6 ≈ 0.58 and
        // fails. Coverage of 0.01 or less at 1× counts as nothing drawn.
        const auto compare = [&](const QImage &one, const QImage &two, const char *what) {
            QCOMPARE(two.size(), one.size() * 2);
            const QImage down = two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double a = coverage(one);
            const double b = coverage(down);
            QVERIFY2(a > 0.01, qPrintable(symbol + u": nothing drawn ("_s + QLatin1String(what) + u')'));
            const double change = std::abs(a - b) / std::max(a, b);
            QVERIFY2(change < 0.2, qPrintable(symbol + u": coverage "_s + QString::number(a, 'f', 3) + u" at 1×, "_s
                                              + QString::number(b, 'f', 3) + u" at 2× ("_s + QLatin1String(what)
                                              + u')'));
        };
        // As screens paint them (tinted pixmaps) and as buttons show them (the icon).
        compare(Icons::pixmap(symbol, kSize, QColor(Qt::black), 1.0).toImage(),
                Icons::pixmap(symbol, kSize, QColor(Qt::black), 2.0).toImage(), "pixmap");
        const QIcon icon = Icons::icon(symbol);
        compare(icon.pixmap(QSize(kSize, kSize), 1.0).toImage(), icon.pixmap(QSize(kSize, kSize), 2.0).toImage(),
                "icon");
    }

    // A contact sheet of every symbol at 1× and 2×, to look at.
    void symbolSheet()
    {
        const QStringList symbols = Icons::symbols();
        constexpr int kCell = 30;
        constexpr int kColumns = 16;
        // Rows round up, so 130 symbols in 16 columns give (130+15)/16 = 9 rows.
        const int rows = int((symbols.size() + kColumns - 1) / kColumns);
        for (const qreal dpr : {1.0, 2.0}) {
            // The image is sized in device pixels and given the ratio, so the painter works in
            // logical units. Each 22-pixel icon sits 4 pixels into its 30-pixel cell at either
            // scale.
            QImage sheet(QSize(kColumns * kCell, rows * kCell) * dpr, QImage::Format_ARGB32_Premultiplied);
            sheet.setDevicePixelRatio(dpr);
            sheet.fill(Qt::white);
            QPainter p(&sheet);
            for (qsizetype i = 0; i < symbols.size(); ++i) {
                const QPoint at(int(i % kColumns) * kCell + 4, int(i / kColumns) * kCell + 4);
                p.drawPixmap(at, Icons::pixmap(symbols.at(i), 22, QColor(0x33, 0x33, 0x33), dpr));
            }
            p.end();
            // Writes symbols-1x.png and symbols-2x.png into the screenshot folder, and a failed
            // save fails the test.
            QVERIFY(sheet.save(ScreenTest::outputDir() + u"/symbols-"_s + QString::number(int(dpr)) + u"x.png"_s));
        }
    }

    void tintedOwnIconKeepsItsMark()
    {
        // The filled badge is tinted; its inner check stays white.
        const QImage image = Icons::pixmap(QStringLiteral("checkmark.circle.fill"), 32, QColor(0x34, 0xC7, 0x59))
                                 .toImage();
        // Pixel (16, 3) lies near the top middle of the 32-pixel badge and must carry the green
        // tint. Somewhere in the central 16x16 square, a pixel with red and green above 240 must
        // remain.
        const QColor rim = image.pixelColor(16, 3);
        QVERIFY(rim.green() > 150 && rim.red() < 100);
        bool white = false;
        for (int y = 8; y < 24 && !white; ++y)
            for (int x = 8; x < 24 && !white; ++x)
                white = image.pixelColor(x, y).red() > 240 && image.pixelColor(x, y).green() > 240;
        QVERIFY(white);
    }

    void themeStoreDrivesTheApplicationPalette()
    {
        // ThemeStore is shared application state, so the preset and appearance found here are
        // restored at the end to keep other slots unaffected.
        ThemeStore &theme = ThemeStore::shared();
        const QString presetBefore = theme.presetId();
        const AppearanceMode appearanceBefore = theme.appearance();

        theme.select(QStringLiteral("xhs"));
        theme.setAppearance(AppearanceMode::Dark);
        QVERIFY(Appearance::applicationIsDark());
        // The "xhs" preset is expected to set Highlight to 0xFF2442, and the "feishu" preset to
        // 0x3370FF.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0xFF, 0x24, 0x42));
        theme.setAppearance(AppearanceMode::Light);
        QVERIFY(!Appearance::applicationIsDark());
        theme.select(QStringLiteral("feishu"));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x33, 0x70, 0xFF));

        theme.select(presetBefore);
        theme.setAppearance(appearanceBefore);
    }

    void tintedIconHasTheColour()
    {
        // The tinted trash icon must contain at least one fully opaque pixel that is pure white.
        const QIcon icon = Icons::tinted(QStringLiteral("trash"), QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(22).toImage();
        bool whiteInk = false;
        for (int y = 0; y < image.height() && !whiteInk; ++y)
            for (int x = 0; x < image.width() && !whiteInk; ++x)
                whiteInk = qAlpha(image.pixel(x, y)) == 255 && QColor(image.pixel(x, y)) == QColor(Qt::white);
        QVERIFY(whiteInk);
    }

    void applicationPaletteFollowsTheAppearance()
    {
        // In dark mode, Highlight takes the second colour given to apply, here 0x0A84FF.
        Appearance::apply(Appearance::Mode::Dark, QColor(0x00, 0x7A, 0xFF), QColor(0x0A, 0x84, 0xFF));
        QVERIFY(Appearance::applicationIsDark());
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x0A, 0x84, 0xFF));
        QWidget widget;
        QVERIFY(Appearance::isDark(&widget));
        Appearance::apply(Appearance::Mode::Light, QColor(0xFF, 0x24, 0x42), QColor(0xFF, 0x24, 0x42));
        QVERIFY(!Appearance::applicationIsDark());
        // An existing widget reads as dark or light only after the palette change reaches it
        // through events, which is why QTRY_VERIFY waits here.
        QTRY_VERIFY(!Appearance::isDark(&widget)); // the palette change reaches every widget
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0xFF, 0x24, 0x42));
        // A colour that did not parse keeps the standard accent, not black.
        Appearance::apply(Appearance::Mode::Dark, QColor(), QColor(QStringLiteral("0A84FF")));
        // With invalid colours, Highlight falls back to 0x0A84FF in dark mode and to 0x007AFF in
        // light mode.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x0A, 0x84, 0xFF));
        Appearance::apply(Appearance::Mode::Light, QColor(), QColor());
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x00, 0x7A, 0xFF));
        // Fusion, under the application's finishing proxy.
        auto *proxy = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(proxy);
        QCOMPARE(proxy->baseStyle()->name().toLower(), QStringLiteral("fusion"));
        Appearance::apply(Appearance::Mode::System, QColor(0x00, 0x7A, 0xFF), QColor(0x0A, 0x84, 0xFF));
        // In System mode, the application's darkness matches whatever systemPrefersDark reports,
        // and the application is left in that mode.
        QCOMPARE(Appearance::applicationIsDark(), Appearance::systemPrefersDark());
    }
};

VELMORA_TEST(TestScreens)
#include "tst_screens.moc"
