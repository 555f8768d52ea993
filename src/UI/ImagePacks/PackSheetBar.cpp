/*
 * Lays out a fixed-height bar with a row of widgets at each end and a title label placed by hand
 * over the middle. The label is not in the layout. placeTitle sizes and elides it from the two
 * ends' size hints and the bar's width. So each change to the title, each added widget, each
 * resize and each relayout calls placeTitle again. paintEvent draws the background and the bottom
 * hairline.
 */
#include "UI/ImagePacks/PackSheetBar.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

PackSheetBar::PackSheetBar(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_titleText(title)
{
    setObjectName(u"PackSheetBar"_s);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    // The 1 px bottom margin keeps the end controls off the hairline that paintEvent draws on the
    // last row.
    row->setContentsMargins(14, 0, 14, 1);
    row->setSpacing(8);
    m_leading = new QHBoxLayout;
    m_leading->setSpacing(8);
    row->addLayout(m_leading);
    row->addStretch(1);
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(8);
    row->addLayout(m_trailing);
    // The title floats over the middle of the bar, whatever the ends hold.
    m_title = new QLabel(this);
    m_title->setObjectName(u"packSheetTitle"_s);
    PlainText::setPlain(m_title);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(FormStyle::font(14, QFont::DemiBold));
    // Mouse events pass through the floating label to any end control that lies under it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTitle(title);
}

void PackSheetBar::setTitle(const QString &title)
{
    m_titleText = title;
    m_title->setAccessibleName(title);
    placeTitle();
}

void PackSheetBar::addLeading(QWidget *widget)
{
    m_leading->addWidget(widget);
    placeTitle();
}

void PackSheetBar::addTrailing(QWidget *widget)
{
    m_trailing->addWidget(widget);
    placeTitle();
}

void PackSheetBar::placeTitle()
{
    // Centred in the bar, as wide as the room the two ends leave on the
    // wider side allows.
    const int leading = m_leading->sizeHint().width();
    const int trailing = m_trailing->sizeHint().width();
    // 14 is the layout's side margin and 12 an extra gap. Example: a 600-wide bar with ends 60 and
    // 90 wide gives side 116, so the title is 368 wide and starts at x 116.
    const int side = std::max(leading, trailing) + 14 + 12;
    const int width = std::max(40, this->width() - 2 * side);
    const QFontMetrics fm(m_title->font());
    m_title->setText(fm.elidedText(m_titleText, Qt::ElideMiddle, width));
    m_title->setGeometry((this->width() - width) / 2, 0, width, height() - 1);
}

void PackSheetBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
    p.fillRect(QRect(0, height() - 1, width(), 1), FormStyle::border(palette()));
}

void PackSheetBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

void PackSheetBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        FormStyle::setTextColor(m_title, FormStyle::primary(palette()));
    // LayoutRequest arrives when an end's contents change size and FontChange when the font does;
    // both change the room left for the title.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange)
        placeTitle();
}
