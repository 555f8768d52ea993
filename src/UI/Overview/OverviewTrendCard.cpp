/*
 * A dashboard card for the order trend: a title, a two-button switch between amount and count, a
 * three-label read-out and the trend chart. The chart's pointed signal feeds setPicked, which
 * stores the index, passes it back to the chart and refreshes the read-out. setTrend and setMetric
 * rebuild the chart from the stored trend, the chosen metric and the injected clock's time, then
 * refresh the read-out. The read-out's texts come from OrderTrendFigures::readOut, given the
 * picked point or none.
 */
#include "UI/Overview/OverviewTrendCard.h"

#include "Features/Overview/OrderTrendFigures.h"
#include "Platform/Appearance.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Overview/OverviewTrendChart.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One entry of the metric switch: a capsule, filled with the accent while
// chosen.
class TrendMetricButton : public QAbstractButton
{
public:
    TrendMetricButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The width is measured in the demi-bold face even while unchecked, so a button keeps its
        // size when it becomes checked. The width is the text plus 22 pixels of padding, and the
        // height is 26.
        return QSize(QFontMetrics(Appearance::font(12.5, QFont::DemiBold)).horizontalAdvance(text()) + 22, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The capsule's radius is half the height, so the ends are fully round.
        FormStyle::fillRounded(p, r, r.height() / 2, isChecked() ? FormStyle::accent(pal) : FormStyle::primary(pal, 0.06));
        p.setFont(Appearance::font(12.5, isChecked() ? QFont::DemiBold : QFont::Normal));
        p.setPen(isChecked() ? FormStyle::onAccent(pal) : FormStyle::primary(pal, 0.75));
        p.drawText(rect(), Qt::AlignCenter, text());
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r, r.height() / 2, pal);
    }
};

QFont trendMainFont()
{
    QFont f = FormStyle::monoDigitFont(30);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

OverviewTrendCard::OverviewTrendCard(QWidget *parent)
    : OverviewCard(14, parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(u"trendCard"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new QLabel(this);
    PlainText::setPlain(m_title);
    m_title->setFont(Appearance::font(15, QFont::DemiBold));
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(6);
    // Buttons are stored in this loop's order, and setMetric and metricButton match a list
    // position against a metric value. The order here must therefore follow the metrics' values.
    for (int metric : {OrderTrendFigures::kAmountMetric, OrderTrendFigures::kCountMetric}) {
        auto *button = new TrendMetricButton(OrderTrendFigures::metricTitle(metric), this);
        // A click on the already-chosen button unchecks it as a checkable button, but setMetric
        // checks it again, so one button always stays chosen.
        connect(button, &QAbstractButton::clicked, this, [this, metric] { setMetric(metric); });
        m_metricButtons.append(button);
        switchRow->addWidget(button);
    }
    header->addLayout(switchRow);
    column->addLayout(header);

    auto *readOut = new QHBoxLayout;
    readOut->setSpacing(6);
    m_main = new QLabel(this);
    PlainText::setPlain(m_main);
    m_main->setObjectName(u"trendMain"_s);
    m_main->setFont(trendMainFont());
    m_caption = new QLabel(this);
    m_caption->setObjectName(u"trendCaption"_s);
    m_caption->setFont(Appearance::font(12.5));
    PlainText::setPlain(m_caption); // a day as the server wrote it
    m_other = new QLabel(this);
    PlainText::setPlain(m_other);
    m_other->setObjectName(u"trendOther"_s);
    m_other->setFont(Appearance::font(12.5));
    readOut->addWidget(m_main, 0, Qt::AlignBaseline);
    readOut->addWidget(m_caption, 0, Qt::AlignBaseline);
    readOut->addWidget(m_other, 0, Qt::AlignBaseline);
    readOut->addStretch(1);
    column->addLayout(readOut);

    m_chart = new OverviewTrendChart(this);
    column->addWidget(m_chart);
    // The chart reports the day under the pointer, and the card decides what is picked and hands
    // the choice back to the chart.
    connect(m_chart, &OverviewTrendChart::pointed, this, &OverviewTrendCard::setPicked);

    applyColors();
    // This runs after the chart exists: it sets the title, builds the chart with an empty trend
    // and fills the read-out.
    setMetric(OrderTrendFigures::kAmountMetric);
}

// QList::value returns null for a metric outside the list.
QAbstractButton *OverviewTrendCard::metricButton(int metric) const { return m_metricButtons.value(metric); }

void OverviewTrendCard::setTrend(const QList<API::TrendPoint> &trend)
{
    m_trend = trend;
    // A pick beyond the new trend is dropped. For example, index 9 with a new trend of 7 points is
    // reset.
    if (m_picked && *m_picked >= m_trend.size())
        m_picked.reset();
    // The chart gets its new values before the pick, so the marker is placed against the new
    // points.
    m_chart->setTrend(m_trend, m_metric, m_clock());
    m_chart->setPicked(m_picked);
    renderReadOut();
}

void OverviewTrendCard::setMetric(int metric)
{
    m_metric = metric;
    for (int i = 0; i < m_metricButtons.size(); ++i)
        m_metricButtons.at(i)->setChecked(i == metric);
    m_title->setText(OrderTrendFigures::chartTitle(metric));
    // The picked index is kept across a metric switch, and the read-out then shows the same day in
    // the other metric.
    m_chart->setTrend(m_trend, m_metric, m_clock());
    renderReadOut();
}

std::optional<API::TrendPoint> OverviewTrendCard::picked() const
{
    // An index is checked again here, since one from the chart may be negative or out of range for
    // the stored trend.
    if (!m_picked || *m_picked < 0 || *m_picked >= m_trend.size())
        return std::nullopt;
    return m_trend.at(*m_picked);
}

void OverviewTrendCard::setPicked(std::optional<int> index)
{
    // Pointer moves within the same day end here without redrawing the chart or the labels.
    if (index == m_picked)
        return;
    m_picked = index;
    m_chart->setPicked(index);
    renderReadOut();
}

void OverviewTrendCard::renderReadOut()
{
    // With no picked point, readOut is called with nullopt.
    const OrderTrendFigures::ReadOut r = OrderTrendFigures::readOut(m_trend, picked(), m_metric);
    m_main->setText(r.main);
    m_caption->setText(r.caption);
    m_other->setText(r.other);
}

void OverviewTrendCard::applyColors()
{
    const QPalette pal = palette();
    FormStyle::setTextColor(m_title, FormStyle::primary(pal));
    FormStyle::setTextColor(m_main, FormStyle::primary(pal));
    FormStyle::setTextColor(m_caption, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_other, FormStyle::tertiary(pal));
}

void OverviewTrendCard::changeEvent(QEvent *event)
{
    OverviewCard::changeEvent(event);
    // The labels' colours are set explicitly, so they are worked out again whenever the palette
    // changes, for example on a light or dark switch.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}
