/*
 * Builds one card of the generation log from a GenerationLogItem: a thumbnail or symbol tile, and
 * a header with the kind, an optional channel and a status badge. Below come the result, an
 * optional error on a red plate, and the creation time. Which parts exist depends on the item, so
 * m_channel, m_result and m_error may be null, and m_pathLine records whether m_result is a
 * LogPathLine or a QLabel. The text accessors and applyColors check these before use. Colours are
 * applied at construction and again on every palette change, and paintEvent draws the card frame
 * and the error plate beneath the child widgets.
 */
#include "UI/Publishing/GenerationLogCard.h"

#include "Features/Publishing/GenerationLogsModel.h"
#include "Models/Lenient.h"
#include "Platform/Icons.h"
#include "UI/Look/CachedImage.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLogPicture = 64;

// The symbol tile in place of a thumbnail.
class LogSymbolTile : public QWidget
{
public:
    LogSymbolTile(const QString &symbol, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(kLogPicture, kLogPicture);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = FormStyle::accent(palette());
        // A plate of the accent colour at 10 % alpha, with the symbol centred on it.
        FormStyle::fillRounded(p, QRectF(rect()), 8, FormStyle::withAlpha(accent, 0.1));
        const qreal box = FormStyle::symbolBox(20);
        FormStyle::symbol(p, m_symbol, QRectF((width() - box) / 2, (height() - box) / 2, box, box), accent);
    }

private:
    QString m_symbol;
};

// The status badge: the text in the status colour on that colour at 12 %.
class LogStatusBadge : public QWidget
{
public:
    LogStatusBadge(const QString &text, const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(color)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        // Measured with the same font paintEvent draws with, plus 9 px on each side and 3 px above
        // and below. This way the text fits the pill, whose radius is half its height.
        const QFontMetrics fm(FormStyle::font(12, QFont::Medium));
        return QSize(fm.horizontalAdvance(m_text) + 18, fm.height() + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(FormStyle::withAlpha(m_color, 0.12));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(FormStyle::font(12, QFont::Medium));
        p.setPen(m_color);
        p.drawText(r, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

// One line of text cut in the middle where it does not fit (server paths).
class LogPathLine : public QWidget
{
public:
    LogPathLine(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
        setFont(FormStyle::monoFont(12));
        // An ignored horizontal policy lets a long path take no more width than the layout gives
        // it. paintEvent elides the text to the current width, and the tooltip holds the whole
        // text.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font()).height());
        setToolTip(PlainText::toolTip(text));
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(FormStyle::tertiary(palette()));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font()).elidedText(m_text, Qt::ElideMiddle, width()));
    }

private:
    QString m_text;
};

QLabel *logLabel(const QString &text, qreal px, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(FormStyle::font(px, weight));
    FormStyle::setTextColor(label, color);
    return label;
}

// At most `lines` lines of a wrapping label (the rest is cut off).
void logLimitLines(QLabel *label, int lines)
{
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setMinimumWidth(10);
    // The cap is lineSpacing × lines + 2, so with a line spacing of 16, three lines give 50 px and
    // anything below is clipped. The minimum width of 10 lets the label shrink and wrap.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines + 2);
}

} // namespace

GenerationLogCard::GenerationLogCard(const GenerationLogItem &item, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
    setObjectName(u"GenerationLogCard"_s);
    const QPalette &pal = palette();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);

    // A thumbnail is loaded when the model says the item has one. Otherwise the tile shows a photo
    // or a text symbol, chosen by isImage.
    if (GenerationLogsModel::showsThumbnail(item)) {
        m_thumb = new CachedImage(GenerationLogsModel::thumbnailURL(item.summary), CachedImage::ContentMode::Fill, 200,
                                  CachedImage::grayPlaceholder(0.15), this);
        m_thumb->setCornerRadius(8);
        m_thumb->setFixedSize(kLogPicture, kLogPicture);
        row->addWidget(m_thumb, 0, Qt::AlignTop);
    } else {
        m_symbol = GenerationLogsModel::isImage(item) ? u"photo"_s : u"text.alignleft"_s;
        row->addWidget(new LogSymbolTile(m_symbol, this), 0, Qt::AlignTop);
    }

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    m_kind = logLabel(GenerationLogsModel::kindLabel(item), 14.5, QFont::DemiBold, FormStyle::primary(pal), this);
    head->addWidget(m_kind);
    const QString channel = GenerationLogsModel::channelLine(item);
    if (!channel.isEmpty()) {
        m_channel = logLabel(channel, 12.5, QFont::Normal, FormStyle::secondary(pal), this);
        // The channel gives up width first, keeping the badge whole; the tooltip holds the full
        // text.
        m_channel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_channel->setToolTip(PlainText::toolTip(channel));
        head->addWidget(m_channel, 1);
    } else {
        // Without a channel, a stretch keeps the badge at the right end.
        head->addStretch(1);
    }
    head->addSpacing(8);
    m_badge = new LogStatusBadge(GenerationLogsModel::statusText(item.status),
                                 GenerationLogsModel::statusColor(item.status), this);
    head->addWidget(m_badge);
    column->addLayout(head);

    // This is the same test as for the thumbnail: such items show their summary as an elided path.
    // Otherwise an empty summary leaves m_result null.
    if (GenerationLogsModel::showsThumbnail(item)) {
        m_pathLine = true;
        m_result = new LogPathLine(item.summary, this);
        column->addWidget(m_result);
    } else if (!item.summary.isEmpty()) {
        auto *result = logLabel(item.summary, 12.5, QFont::Normal, FormStyle::secondary(pal), this);
        logLimitLines(result, 3);
        m_result = result;
        column->addWidget(m_result);
    }

    if (!item.error.isEmpty()) {
        m_error = logLabel(item.error, 12.5, QFont::Normal, FormStyle::red(pal), this);
        logLimitLines(m_error, 4);
        // The cap is raised by 14 to make room for the 7 px top and bottom margins set next, so
        // four lines still fit.
        m_error->setMaximumHeight(m_error->maximumHeight() + 14);
        m_error->setContentsMargins(10, 7, 10, 7);
        // The label stays transparent; the card's paintEvent draws the plate behind it.
        m_error->setAutoFillBackground(false);
        m_error->setObjectName(u"logError"_s);
        column->addWidget(m_error);
    }

    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(4);
    m_clock = new QLabel(this);
    timeRow->addWidget(m_clock);
    m_time = logLabel(PJ::dateText(item.createdAt), 12, QFont::Normal, FormStyle::tertiary(pal), this);
    timeRow->addWidget(m_time);
    timeRow->addStretch(1);
    column->addLayout(timeRow);
    column->addStretch(1);
    row->addLayout(column, 1);
    // applyColors also gives the clock label its first pixmap.
    applyColors();
}

void GenerationLogCard::applyColors()
{
    const QPalette &pal = palette();
    FormStyle::setTextColor(m_kind, FormStyle::primary(pal));
    if (m_channel)
        FormStyle::setTextColor(m_channel, FormStyle::secondary(pal));
    // A LogPathLine paints in the tertiary colour taken from its own palette, so only a label
    // result is recoloured here.
    if (m_result && !m_pathLine)
        FormStyle::setTextColor(m_result, FormStyle::secondary(pal));
    if (m_error)
        FormStyle::setTextColor(m_error, FormStyle::red(pal));
    FormStyle::setTextColor(m_time, FormStyle::tertiary(pal));
    // The clock icon is drawn for the current device pixel ratio and colour, so it is rebuilt
    // along with the palette.
    m_clock->setPixmap(Icons::pixmap(u"clock"_s, 12, FormStyle::tertiary(pal), devicePixelRatioF()));
}

void GenerationLogCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

QString GenerationLogCard::kindText() const
{
    return m_kind->text();
}

QString GenerationLogCard::channelText() const
{
    return m_channel ? m_channel->text() : QString();
}

QString GenerationLogCard::statusText() const
{
    // m_badge is always created as a LogStatusBadge in the constructor.
    return static_cast<LogStatusBadge *>(m_badge)->text();
}

QString GenerationLogCard::resultText() const
{
    if (!m_result)
        return {};
    // m_pathLine says which widget type m_result was built as.
    if (m_pathLine)
        return static_cast<LogPathLine *>(m_result)->text();
    return static_cast<QLabel *>(m_result)->text();
}

QString GenerationLogCard::errorText() const
{
    return m_error ? m_error->text() : QString();
}

QString GenerationLogCard::timeText() const
{
    return m_time->text();
}

void GenerationLogCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // The border is the primary colour at 0.14 × 0.6 = 0.084 alpha. It is inset half a pixel so
    // the 1 px line falls on pixel centres.
    FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, FormStyle::textBackground(pal),
                         FormStyle::primary(pal, 0.14 * 0.6), 1);
    // The card paints before its children, so a plate at the error label's geometry lands under
    // the text and covers the label's contents margins.
    if (m_error) {
        // The red plate behind the error text.
        FormStyle::fillRounded(p, QRectF(m_error->geometry()), 7, FormStyle::withAlpha(FormStyle::red(pal), 0.07));
    }
}
