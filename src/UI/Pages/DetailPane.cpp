/*
 * Shows one detail widget, centred over a painted page background. Its width is capped at
 * kMaxContentWidth and it is moved down by kTopInset when padTop is set. setContent swaps the
 * widget and deletes the old one later; place runs again on every resize.
 */
#include "UI/Pages/DetailPane.h"

#include "Core/Color.h"
#include "UI/Look/PageContext.h"

#include <QPainter>

DetailPane::DetailPane(bool padTop, QWidget *parent)
    : QWidget(parent)
    , m_padTop(padTop)
{
    setObjectName(QStringLiteral("detailPane"));
    // Marks the pane as embedded detail and clears its back action, so pages inside know they are
    // not standing alone.
    PageContext::setEmbeddedDetail(this, true);
    PageContext::setBackAction(this, {});
}

void DetailPane::setContent(QWidget *content)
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

void DetailPane::place()
{
    if (!m_content)
        return;
    const int top = m_padTop ? kTopInset : 0;
    const int width = std::min(kMaxContentWidth, this->width());
    // Example: a pane 1000 px wide and 600 px high with padTop puts the content at x 120, y 52,
    // 760 wide and 548 high. A pane narrower than 760 gives the content its full width at x 0.
    m_content->setGeometry((this->width() - width) / 2, top, width, std::max(0, height() - top));
}

void DetailPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void DetailPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color::pageBackground().resolve(this));
}

#include "moc_DetailPane.cpp"
