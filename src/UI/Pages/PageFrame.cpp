/*
 * Places one content widget in a centred column at most m_maxWidth wide. In card mode the content
 * sits inside an inset rounded card painted behind it. cardRect gives the column or card area,
 * contentRect shrinks it by the border, and relayout applies that geometry after every change to
 * the content, width, card mode or size. The size hints add the card's margins to the content's
 * own hints.
 */
#include "UI/Pages/PageFrame.h"

#include "Core/Color.h"
#include "Platform/Appearance.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

PageFrame::PageFrame(QWidget *content, int maxWidth, bool card, QWidget *parent)
    : QWidget(parent)
    , m_maxWidth(maxWidth)
    , m_card(card)
{
    setContent(content);
}

void PageFrame::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    relayout();
    updateGeometry();
}

void PageFrame::setMaxWidth(int width)
{
    m_maxWidth = width;
    relayout();
    update();
}

void PageFrame::setCard(bool card)
{
    m_card = card;
    relayout();
    update();
}

QRect PageFrame::cardRect() const
{
    // Example: a frame 1000 px wide with maxWidth 600 gives a layer at x 200, 600 wide. As a card
    // it shrinks to x 218, y 14, 564 wide and 28 px shorter than the frame.
    const int layerWidth = std::min(width(), m_maxWidth);
    QRect layer((width() - layerWidth) / 2, 0, layerWidth, height());
    if (m_card)
        layer.adjust(kCardMarginH, kCardMarginV, -kCardMarginH, -kCardMarginV);
    return layer;
}

QRect PageFrame::contentRect() const
{
    // The card's hairline stays visible around the content.
    return m_card ? cardRect().adjusted(1, 1, -1, -1) : cardRect();
}

void PageFrame::relayout()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

QSize PageFrame::sizeHint() const
{
    QSize s = m_content ? m_content->sizeHint() : QSize(400, 300);
    // The extra 2 px on each axis covers the 1 px border that contentRect keeps on each side.
    if (m_card)
        s += QSize(2 * kCardMarginH + 2, 2 * kCardMarginV + 2);
    return s;
}

QSize PageFrame::minimumSizeHint() const
{
    QSize s = m_content ? m_content->minimumSizeHint() : QSize(0, 0);
    if (m_card)
        s += QSize(2 * kCardMarginH + 2, 2 * kCardMarginV + 2);
    return s;
}

void PageFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool PageFrame::event(QEvent *event)
{
    // A change in the content's hints arrives as a LayoutRequest. The frame has no layout, so it
    // calls updateGeometry to let its own parent read the frame's hints again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void PageFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::pageBackground().resolve(this));
    if (!m_card)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    // A quarter-pixel inset keeps the 0.5 px antialiased border inside the card rectangle.
    const QRectF card = QRectF(cardRect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(card, kCardRadius, kCardRadius);
    p.fillPath(shape, Appearance::textBackground(this));
    QColor border = Appearance::separator(this);
    // The border uses the separator colour at 70 % of its own opacity.
    border.setAlphaF(border.alphaF() * 0.7f);
    p.setPen(QPen(border, 0.5));
    p.drawPath(shape);
}

#include "moc_PageFrame.cpp"
