#include "UI/Pages/TitleBar.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Look/PlainText.h"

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
}

QString TitleBar::title() const { return m_title->text(); }

void TitleBar::setTitle(const QString &title) { m_title->setText(title); }

void TitleBar::setBackAction(std::function<void()> back)
{
    if (!back) {
        delete m_back;
        m_back = nullptr;
        m_row->setContentsMargins(18, 12, 18, 0);
        return;
    }
    if (!m_back) {
        m_back = new QToolButton(this);
        m_back->setObjectName(QStringLiteral("titleBarBack"));
        m_back->setAutoRaise(true);
        m_back->setToolTip(QStringLiteral("返回"));
        m_back->setAccessibleName(QStringLiteral("返回"));
        m_back->setIconSize(QSize(16, 16));
        m_back->setFixedSize(28, 28);
        m_back->setCursor(Qt::PointingHandCursor);
        m_row->insertWidget(0, m_back);
        m_row->setContentsMargins(10, 12, 18, 0);
        tintBack();
    }
    disconnect(m_back, &QToolButton::clicked, nullptr, nullptr);
    connect(m_back, &QToolButton::clicked, this, [back] { back(); });
    m_back->show();
}

void TitleBar::tintBack()
{
    if (m_back)
        m_back->setIcon(Icons::tinted(QStringLiteral("chevron.left"), Appearance::primary(this)));
}

void TitleBar::addTrailing(QWidget *widget) { m_trailing->addWidget(widget); }

void TitleBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        m_title->setFont(Appearance::font(17, QFont::DemiBold));
    if (event->type() == QEvent::PaletteChange)
        tintBack();
    QWidget::changeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
    p.fillRect(QRect(0, height() - 1, width(), 1), Appearance::separator(this));
}

#include "moc_TitleBar.cpp"
