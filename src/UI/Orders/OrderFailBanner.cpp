/*
 * Lays out the delivery-failure banner as a row: a red warning icon beside the title and a
 * wrapping, selectable reason. The widget paints its own rounded background.
 */
#include "UI/Orders/OrderFailBanner.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"
#include "UI/Orders/OrderPaneParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderFailBanner::OrderFailBanner(const QString &reason, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"orderFailBanner"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    auto *icon = new QLabel(this);
    // The icon and title colours are read from the palette once, at construction; only the
    // background, painted in paintEvent, follows later palette changes.
    icon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, 16, FormStyle::red(palette()), devicePixelRatioF()));
    // Top alignment keeps the icon level with the title when the reason wraps onto several lines.
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = OrderPaneParts::text(u"发货失败"_s, 13, this, QFont::DemiBold);
    FormStyle::setTextColor(title, FormStyle::red(palette()));
    texts->addWidget(title);
    m_reason = OrderPaneParts::text(reason, 13, this);
    m_reason->setWordWrap(true);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_reason);
    row->addLayout(texts, 1);
}

void OrderFailBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Each paint fills the whole widget rect with 12 px corners from the palette current at that
    // moment.
    FormStyle::fillRounded(p, QRectF(rect()), 12, FormStyle::red(palette(), 0.09));
}
