/*
 * Builds a titled block as a vertical column: the constructor puts the title label first, each
 * add() appends a widget or layout below it in call order, and paintEvent draws a bottom divider
 * unless the section is the last.
 */
#include "UI/Orders/OrderSection.h"

#include "Platform/Appearance.h"
#include "UI/Orders/OrderPaneParts.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

OrderSection::OrderSection(const QString &title, bool last, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_last(last)
{
    setObjectName(QStringLiteral("orderSection"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 18, 0, 18);
    m_column->setSpacing(14);
    m_column->addWidget(OrderPaneParts::text(title, 14.5, this, QFont::DemiBold));
}

void OrderSection::add(QWidget *content)
{
    content->setParent(this);
    m_column->addWidget(content);
}

void OrderSection::add(QLayout *content) { m_column->addLayout(content); }

void OrderSection::paintEvent(QPaintEvent *)
{
    if (m_last)
        return;
    // The divider spans the full width on the bottom pixel row, height() - 1.
    QPainter p(this);
    QColor line = Appearance::separator(this);
    // The separator is painted at 60% of its own opacity, so a separator with alpha 1.0 comes out
    // at 0.6.
    line.setAlphaF(line.alphaF() * 0.6f);
    p.fillRect(QRect(0, height() - 1, width(), 1), line);
}
