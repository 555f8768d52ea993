#include "UI/Shell/SectionPlaceholder.h"

#include "UI/Look/FormStyle.h"
#include "UI/Pages/TitleBar.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kSymbolSize = 44;
} // namespace

SectionPlaceholder::SectionPlaceholder(Section section, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
{
    setObjectName(QStringLiteral("SectionPlaceholder"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleBar(section.title(), this));

    // Stretch 1 above and 2 below: one third of the free height goes over the block and two thirds
    // under it, so the block sits above the middle.
    column->addStretch(1);
    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_symbol);
    column->addSpacing(14);
    m_name = new QLabel(section.title(), this);
    m_name->setAlignment(Qt::AlignHCenter);
    m_name->setFont(Appearance::font(17, QFont::DemiBold));
    column->addWidget(m_name);
    column->addSpacing(6);
    m_notice = new QLabel(notice(), this);
    m_notice->setAlignment(Qt::AlignHCenter);
    m_notice->setWordWrap(true);
    m_notice->setFont(Appearance::font(13));
    column->addWidget(m_notice);
    column->addStretch(2);
    applyColors();
}

QString SectionPlaceholder::notice()
{
    return QStringLiteral("这一栏无法在这个窗口中打开");
}

void SectionPlaceholder::applyColors()
{
    const QPalette &pal = palette();
    // The symbol is drawn again as a pixmap in the tertiary colour at the widget's device pixel
    // ratio, so every palette change needs a new one.
    m_symbol->setPixmap(Icons::pixmap(m_section.icon(), kSymbolSize, FormStyle::tertiary(pal), devicePixelRatioF()));
    for (QLabel *label : {m_name, m_notice}) {
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, label == m_name ? FormStyle::primary(pal) : FormStyle::secondary(pal));
        label->setPalette(lp);
    }
}

void SectionPlaceholder::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void SectionPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The widget paints its own text background, so the placeholder matches the form pages around
    // it.
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

#include "moc_SectionPlaceholder.cpp"
