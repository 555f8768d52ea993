#include "UI/Pages/TitleBar.h"

#include "Platform/Appearance.h"
#include "UI/Look/PageContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

TitleBar::TitleBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 0);
    row->setSpacing(8);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("titleBarTitle"));
    m_title->setFont(Appearance::font(17, QFont::DemiBold));
    row->addWidget(m_title);
    row->addStretch(1);
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(8);
    row->addLayout(m_trailing);
    PageContext::setPageTitle(this, title);
}

QString TitleBar::title() const { return m_title->text(); }

void TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
    PageContext::setPageTitle(this, title);
}

void TitleBar::addTrailing(QWidget *widget) { m_trailing->addWidget(widget); }

void TitleBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        m_title->setFont(Appearance::font(17, QFont::DemiBold));
    QWidget::changeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
    p.fillRect(QRect(0, height() - 1, width(), 1), Appearance::separator(this));
}

#include "moc_TitleBar.cpp"
