/*
 * Builds the centred placeholder pane. Stretches above and below keep the icon, the heading and
 * the wrapped hint line in the vertical middle, and applyColours sets their colours from the
 * palette, once at construction and again on each palette change.
 */
#include "UI/Items/ItemsEmptyView.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ItemsEmptyView::ItemsEmptyView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"itemsEmptyView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    m_heading = new QLabel(u"选择一个商品"_s, this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(FormStyle::font(17, QFont::DemiBold));
    column->addWidget(m_heading, 0, Qt::AlignHCenter);
    m_text = new QLabel(u"从左侧选择商品查看详情和设置"_s, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(FormStyle::font(13));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    applyColours();
}

void ItemsEmptyView::applyColours()
{
    // The icon is a pixmap rendered in a palette colour at the widget's device pixel ratio, so it
    // has to be rendered again rather than recoloured when the palette changes.
    m_icon->setPixmap(Icons::pixmap(u"shippingbox"_s, 44, FormStyle::tertiary(palette()), devicePixelRatioF()));
    FormStyle::setTextColor(m_heading, FormStyle::secondary(palette()));
    FormStyle::setTextColor(m_text, FormStyle::tertiary(palette()));
}

void ItemsEmptyView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

#include "moc_ItemsEmptyView.cpp"
