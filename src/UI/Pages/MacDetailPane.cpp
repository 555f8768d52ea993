/*
 * Centres one detail widget over a painted page background, at most kMaxContentWidth wide and
 * optionally moved down by kTopInset. setContent deletes the old widget later and places the new
 * one; resizes place it again.
 */
#include "UI/Pages/MacDetailPane.h"

#include "Core/Color.h"
#include "UI/Look/PageContext.h"

#include <QPainter>

MacDetailPane::MacDetailPane(bool padTop, QWidget *parent)
    : QWidget(parent)
    , m_padTop(padTop)
{
    setObjectName(QStringLiteral("macDetailPane"));
    // Embedded-detail flag and an empty back action tell pages inside that they are shown in a
    // pane, not on their own.
    PageContext::setEmbeddedDetail(this, true);
    PageContext::setBackAction(this, {});
}

void MacDetailPane::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        place();
        content->show();
    }
}

void MacDetailPane::place()
{
    if (!m_content)
        return;
    const int top = m_padTop ? kTopInset : 0;
    const int width = std::min(kMaxContentWidth, this->width());
    // Example: a pane 800 px wide and 400 px high without padTop gives x 20, y 0, 760 wide and 400
    // high. A padded pane shorter than 52 px gets a height of 0, not a negative one.
    m_content->setGeometry((this->width() - width) / 2, top, width, std::max(0, height() - top));
}

void MacDetailPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void MacDetailPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::pageBackground().resolve(this));
}

#include "moc_MacDetailPane.cpp"
