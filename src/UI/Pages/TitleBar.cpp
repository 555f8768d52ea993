/*
 * Draws a fixed-height bar holding a plain-text title, a stretch, and a trailing row where other
 * code adds controls. The title is copied into PageContext at construction and on every setTitle.
 * An optional back button is inserted before the title and replaced or removed through
 * setBackAction.
 */
#include "UI/Pages/TitleBar.h"

#include "Platform/Appearance.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/PageBackButton.h"
#include "UI/Look/PageContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

TitleBar::TitleBar(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *row = m_row = new QHBoxLayout(this);
    // The leading margin is 18 with no back button and 10 once one is inserted, so the button sits
    // nearer the edge.
    row->setContentsMargins(18, 12, 18, 0);
    row->setSpacing(8);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("titleBarTitle"));
    // Titles carry names from the server (an agent, an account remark).
    PlainText::setPlain(m_title);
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

void TitleBar::setBackAction(std::function<void()> back)
{
    // An empty callable deletes the button and restores the 18-pixel leading margin.
    if (!back) {
        delete m_back;
        m_back = nullptr;
        m_row->setContentsMargins(18, 12, 18, 0);
        return;
    }
    if (!m_back) {
        m_back = new PageBackButton(this);
        m_back->setObjectName(QStringLiteral("titleBarBack"));
        m_row->insertWidget(0, m_back);
        m_row->setContentsMargins(10, 12, 18, 0);
    }
    // Earlier connections are dropped first, so a second call replaces the back action instead of
    // adding another.
    disconnect(m_back, &QToolButton::clicked, nullptr, nullptr);
    connect(m_back, &QToolButton::clicked, this, [back] { back(); });
    m_back->show();
}

void TitleBar::addTrailing(QWidget *widget) { m_trailing->addWidget(widget); }

void TitleBar::changeEvent(QEvent *event)
{
    // The title's font is set again on font changes, keeping it at 17 demibold.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        m_title->setFont(Appearance::font(17, QFont::DemiBold));
    QWidget::changeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
    // A one-pixel separator along the bottom row, drawn over the background fill.
    p.fillRect(QRect(0, height() - 1, width(), 1), Appearance::separator(this));
}

#include "moc_TitleBar.cpp"
