/*
 * Stacks a TitleBar over the content in a column with no margins. The content gets all the spare
 * height, or a stretch takes it when there is no content.
 */
#include "UI/Pages/PageHeader.h"

#include "UI/Pages/TitleBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PageHeader::PageHeader(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new TitleBar(title, this);
    // 14 px between trailing controls, wider than the bar's own default setting.
    m_bar->trailingLayout()->setSpacing(14);
    column->addWidget(m_bar);
    if (content)
        column->addWidget(content, 1);
    else
        column->addStretch(1);
    // Raised so the bar paints above the content wherever the two overlap.
    m_bar->raise();
}

void PageHeader::addTrailing(QWidget *widget) { m_bar->addTrailing(widget); }

#include "moc_PageHeader.cpp"
