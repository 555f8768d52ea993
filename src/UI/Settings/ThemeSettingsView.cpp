/*
 * Lays out the theme settings page inside a scroll area: appearance mode, a large live preview, a
 * grid of preset cards, a colour well for each custom colour and a reset button. build() creates
 * the widgets once. Each user action only writes to the ThemeStore. render(), run on the store's
 * changed signal and on palette changes, reads the store back into every widget. kPairs ties each
 * colour well to one theme colour by position, and memberFor() maps that colour to its ChatTheme
 * field, with the optional background handled separately.
 */
#include "UI/Settings/ThemeSettingsView.h"

#include "Core/Color.h"
#include "UI/Look/ColorWell.h"
#include "UI/Look/FocusRing.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormSection.h"
#include "UI/Look/SegmentedControl.h"
#include "UI/Settings/ThemePresetCard.h"
#include "UI/Settings/ThemePreview.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr qreal kFootnote = 12;
constexpr int kPageMargin = 16;
constexpr int kSectionSpacing = 20;

// The page behind the grouped sections.
class PageBody : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the whole body with the section page colour, behind the grouped sections.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FormSection::pageColor(palette()));
    }
};

// The preset cards in adaptive columns: as many columns of at least the
// minimum width as fit, sharing the width evenly, 12 apart both ways.
class PresetGrid : public QWidget
{
public:
    explicit PresetGrid(QWidget *parent) : QWidget(parent)
    {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Height-for-width lets the enclosing layout ask how tall the grid must be for the width
        // it offers.
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }

    void addCard(ThemePresetCard *card)
    {
        // Reparented into the grid, which has no layout and places each card by hand in place().
        card->setParent(this);
        m_cards.append(card);
        updateGeometry();
    }

    // Cards carry room for their focus ring on each side, so neighbouring
    // cards stand closer than the spacing for their previews to be 12 apart.
    static int ring() { return FocusRing::kOutset; }
    // Each card carries ring() of room on both sides, so the gap between card rectangles is the
    // grid spacing less twice that, leaving the previews kGridSpacing apart.
    static int gap() { return ThemeSettingsView::kGridSpacing - 2 * ring(); }

    int columns(int w) const
    {
        const int column = ThemeSettingsView::kColumnMin + 2 * ring();
        // A column needs kColumnMin plus the ring room; adding one gap to the width lets n columns
        // fit with only n − 1 gaps between them. Never fewer than 1, even when the width is too
        // small.
        return std::max(1, (w + gap()) / (column + gap()));
    }

    int rowsFor(int w) const
    {
        const int cols = columns(w);
        // Rounds up: 7 cards in 3 columns give 3 rows, and no cards give 0.
        return (int(m_cards.size()) + cols - 1) / cols;
    }

    // Every card is given the height of the first card's size hint; 0 with no cards.
    int cardHeight() const { return m_cards.isEmpty() ? 0 : m_cards.first()->sizeHint().height(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        const int rows = rowsFor(w);
        // Rows of card height plus the gaps between them; an empty grid takes no height.
        return rows == 0 ? 0 : rows * cardHeight() + (rows - 1) * gap();
    }
    QSize sizeHint() const override
    {
        // Prefers room for three columns.
        const int w = 3 * (ThemeSettingsView::kColumnMin + 2 * ring()) + 2 * gap();
        return QSize(w, heightForWidth(w));
    }
    QSize minimumSizeHint() const override
    {
        // At least one column and one card high.
        const int w = ThemeSettingsView::kColumnMin + 2 * ring();
        return QSize(w, cardHeight());
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    // Placed on show as well as on resize, so cards are positioned even if no resize follows their
    // addition.
    void showEvent(QShowEvent *) override { place(); }

private:
    void place()
    {
        const int cols = columns(width());
        // Columns share the width left after the gaps evenly, in fractions.
        const qreal w = (width() - (cols - 1) * gap()) / qreal(cols);
        const int h = cardHeight();
        for (int i = 0; i < m_cards.size(); ++i) {
            const int row = i / cols;
            const int col = i % cols;
            // Left and right edges are each rounded from the exact position, so widths may differ
            // by a pixel but the gaps stay even and rounding errors do not add up across columns.
            const int left = qRound(col * (w + gap()));
            const int right = qRound(col * (w + gap()) + w);
            m_cards.at(i)->setGeometry(left, row * (h + gap()), right - left, h);
        }
    }

    QList<ThemePresetCard *> m_cards;
};

// A check-mark symbol and a footnote text, both in the secondary colour.
class IconText : public QWidget
{
public:
    IconText(const QString &symbol, const QString &text, QWidget *parent)
        : QWidget(parent), m_symbol(symbol), m_text(text)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The widget paints its text itself, so the footnote is also given as its accessible name.
        setAccessibleName(text);
    }

    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(FormStyle::font(kFootnote));
        // Symbol box, 5 spacing, then the text advance; one text line high.
        return QSize(qCeil(FormStyle::symbolBox(kFootnote) + 5 + fm.horizontalAdvance(m_text)), qCeil(fm.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = FormStyle::secondary(palette());
        const qreal box = FormStyle::symbolBox(kFootnote);
        FormStyle::symbol(p, m_symbol, QRectF(0, (height() - box) / 2, box, box), c);
        p.setFont(FormStyle::font(kFootnote));
        p.setPen(c);
        p.drawText(QRectF(box + 5, 0, width() - box - 5, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_symbol;
    QString m_text;
};

// Returns a pointer to the ChatTheme member for a pair. Background yields nullptr because its
// field is optional; pickerColor() and chooseColor() test for Background before using this.
DC ChatTheme::*memberFor(ThemeSettingsView::Pair pair)
{
    switch (pair) {
    case ThemeSettingsView::Pair::Accent:
        return &ChatTheme::accent;
    case ThemeSettingsView::Pair::SelfBubble:
        return &ChatTheme::selfBubble;
    case ThemeSettingsView::Pair::SelfText:
        return &ChatTheme::selfText;
    case ThemeSettingsView::Pair::OtherBubble:
        return &ChatTheme::otherBubble;
    case ThemeSettingsView::Pair::OtherText:
        return &ChatTheme::otherText;
    case ThemeSettingsView::Pair::Background:
        break;
    }
    return nullptr;
}

// Order of the colour wells: render() colours m_wells[i] from kPairs[i], so the two must stay in
// step.
constexpr ThemeSettingsView::Pair kPairs[] = {
    ThemeSettingsView::Pair::Accent,      ThemeSettingsView::Pair::SelfBubble, ThemeSettingsView::Pair::SelfText,
    ThemeSettingsView::Pair::OtherBubble, ThemeSettingsView::Pair::OtherText,  ThemeSettingsView::Pair::Background,
};

// Compared with the store's presetId() to decide whether the custom label row is shown.
const QString kCustomThemeId = QStringLiteral("custom");

} // namespace

ThemeSettingsView::ThemeSettingsView(QWidget *parent)
    : ThemeSettingsView(ThemeStore::shared(), parent)
{
}

ThemeSettingsView::ThemeSettingsView(ThemeStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
{
    setWindowTitle(QStringLiteral("主题"));
    // build() reads m_store->current() for the preview, so the store pointer is set first.
    build();
    connect(&store, &ThemeStore::changed, this, &ThemeSettingsView::render);
    // Run once so the widgets start in step with the store before any change arrives.
    render();
}

QString ThemeSettingsView::pickerTitle(Pair pair)
{
    switch (pair) {
    case Pair::Accent:
        return QStringLiteral("强调色");
    case Pair::SelfBubble:
        return QStringLiteral("我的气泡");
    case Pair::SelfText:
        return QStringLiteral("我的文字");
    case Pair::OtherBubble:
        return QStringLiteral("买家气泡");
    case Pair::OtherText:
        return QStringLiteral("买家文字");
    case Pair::Background:
        return QStringLiteral("聊天背景");
    }
    return {};
}

void ThemeSettingsView::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    auto *body = new PageBody;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(kSectionSpacing);

    // 外观
    auto *appearance = new FormSection(QStringLiteral("外观"), body);
    m_mode = new SegmentedControl({QStringLiteral("跟随系统"), QStringLiteral("浅色"), QStringLiteral("深色")});
    m_mode->setAccessibleName(QStringLiteral("模式"));
    appearance->addLabeledRow(QStringLiteral("模式"), m_mode);
    // Segment 1 is light, 2 is dark, and any other index follows the system; render() uses the
    // same mapping back.
    connect(m_mode, &SegmentedControl::currentChanged, this, [this](int index) {
        if (!m_store)
            return;
        m_store->setAppearance(index == 1 ? AppearanceMode::Light
                               : index == 2 ? AppearanceMode::Dark
                                            : AppearanceMode::System);
    });
    column->addWidget(appearance);

    // 预览
    auto *previewSection = new FormSection(QStringLiteral("预览"), body);
    // Starts from the store's current theme; render() keeps it in step afterwards.
    m_preview = new ThemePreview(m_store->current(), true);
    previewSection->addFlushRow(m_preview);
    column->addWidget(previewSection);

    // 预设主题
    auto *presets = new FormSection(QStringLiteral("预设主题"), body);
    auto *gridHolder = new QWidget;
    auto *gridLayout = new QVBoxLayout(gridHolder);
    // The cards bring room for their focus rings; the row pads the rest.
    gridLayout->setContentsMargins(6, 8, 6, 8);
    auto *grid = new PresetGrid(gridHolder);
    m_grid = grid;
    for (const ChatTheme &preset : ChatTheme::presets()) {
        auto *card = new ThemePresetCard(preset);
        grid->addCard(card);
        m_cards.append(card);
        // Copied out so the lambda holds its own id, not a reference into the preset list.
        const QString id = preset.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] {
            if (m_store)
                m_store->select(id);
        });
    }
    gridLayout->addWidget(grid);
    presets->addFlushRow(gridHolder);
    column->addWidget(presets);

    // 自定义颜色
    auto *custom = new FormSection(QStringLiteral("自定义颜色"), body);
    for (const Pair pair : kPairs) {
        auto *well = new ColorWell(pickerTitle(pair));
        m_wells.append(well);
        custom->addLabeledRow(pickerTitle(pair), well);
        // Each well reports its colour together with the pair it was made for.
        connect(well, &ColorWell::colorChosen, this, [this, pair](const QColor &c) { chooseColor(pair, c); });
    }
    m_customLabel = new IconText(QStringLiteral("checkmark.circle.fill"),
                                 QStringLiteral("正在使用自定义配色（深浅色模式共用）"), body);
    // addRow() hands back the row, which render() hides or shows through the section.
    m_customRow = custom->addRow(m_customLabel);
    m_customSection = custom;
    custom->setFooter(QStringLiteral("改任意一项会以当前主题为起点生成「自定义」配色；点上面的预设可随时切回。"));
    column->addWidget(custom);

    // 恢复默认主题
    auto *resetSection = new FormSection(QString(), body);
    auto *resetRow = new QWidget;
    auto *resetLayout = new QHBoxLayout(resetRow);
    resetLayout->setContentsMargins(0, 0, 0, 0);
    m_reset = new FormButton(QStringLiteral("恢复默认主题"), FormButton::Look::Danger, [this] { resetToDefault(); });
    resetLayout->addWidget(m_reset);
    resetLayout->addStretch(1);
    resetSection->addRow(resetRow);
    column->addWidget(resetSection);
    column->addStretch(1);

    m_scroll->setWidget(body);
}

bool ThemeSettingsView::customLabelShown() const { return m_customRow && !m_customRow->isHidden(); }

int ThemeSettingsView::columnCount() const
{
    // m_grid is always the PresetGrid made in build(), so the cast holds; the count is for the
    // grid's current width.
    return static_cast<PresetGrid *>(m_grid)->columns(m_grid->width());
}

QColor ThemeSettingsView::pickerColor(Pair pair, bool dark) const
{
    const ChatTheme theme = m_store->current();
    if (pair == Pair::Background) {
        // Same black or white fallback as ThemePreview::background() for a theme with no
        // background.
        if (!theme.background)
            return dark ? QColor(Qt::black) : QColor(Qt::white);
        return Color::parse(theme.background->text(dark));
    }
    // For the other pairs, the member's text for this appearance, parsed.
    return Color::parse((theme.*memberFor(pair)).text(dark));
}

void ThemeSettingsView::chooseColor(Pair pair, const QColor &color)
{
    // An invalid colour changes nothing.
    if (!m_store || !color.isValid())
        return;
    const QString hex = Color::hexString(color);
    // One hex for both the light and the dark entry, so a custom colour is the same in either
    // appearance.
    const DC both{hex, hex};
    // The widgets are not touched here; render() brings them in line with the store.
    m_store->editCustom([pair, both](ChatTheme &theme) {
        if (pair == Pair::Background)
            theme.background = both;
        else
            theme.*memberFor(pair) = both;
    });
}

void ThemeSettingsView::resetToDefault()
{
    if (!m_store)
        return;
    // Back to the preset with id "default" and to following the system appearance.
    m_store->select(QStringLiteral("default"));
    m_store->setAppearance(AppearanceMode::System);
}

void ThemeSettingsView::render()
{
    if (!m_store)
        return;
    // This page's own palette decides which text of each pair the wells show.
    const bool dark = FormStyle::isDark(palette());
    const ChatTheme current = m_store->current();
    const AppearanceMode mode = m_store->appearance();
    m_mode->setCurrentIndex(mode == AppearanceMode::Light ? 1 : mode == AppearanceMode::Dark ? 2 : 0);
    m_preview->setTheme(current);
    for (ThemePresetCard *card : std::as_const(m_cards))
        card->setMarked(card->preset().id == m_store->presetId());
    for (int i = 0; i < m_wells.size(); ++i)
        m_wells.at(i)->setColor(pickerColor(kPairs[i], dark));
    // The custom label row shows only while the store's preset id is the custom one.
    m_customSection->setRowVisible(m_customRow, m_store->presetId() == kCustomThemeId);
}

void ThemeSettingsView::changeEvent(QEvent *event)
{
    // The pickers show the texts of the appearance the page is drawn in.
    if (event->type() == QEvent::PaletteChange)
        render();
    // The event still goes on to QWidget after any re-render.
    QWidget::changeEvent(event);
}

#include "moc_ThemeSettingsView.cpp"
