#include "UI/Orders/OrderHeadline.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The symbol filled with a top-to-bottom gradient of `color`.
// The symbols this desktop draws itself stand in for the ones it has not.
QString headlineSymbolName(const QString &name)
{
    if (Icons::isOwn(name))
        return name;
    static const QHash<QString, QString> near = {{u"creditcard.fill"_s, u"creditcard"_s},
                                                 {u"checkmark.seal.fill"_s, u"checkmark.circle.fill"_s}};
    const QString other = near.value(name);
    return !other.isEmpty() && Icons::isOwn(other) ? other : u"doc.text.fill"_s;
}

QPixmap headlineSymbol(const QString &name, const QColor &color, qreal dpr)
{
    const QPixmap mask = Icons::pixmap(headlineSymbolName(name), OrderHeadline::kIcon, QColor(Qt::black), dpr);
    QPixmap out(mask.size());
    out.setDevicePixelRatio(mask.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, mask);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient gradient(0, 0, 0, OrderHeadline::kIcon);
    gradient.setColorAt(0, color.lighter(125));
    gradient.setColorAt(1, color);
    p.fillRect(QRectF(0, 0, OrderHeadline::kIcon, OrderHeadline::kIcon), gradient);
    return out;
}

} // namespace

OrderHeadline::OrderHeadline(const OrderPageText::Headline &headline, QWidget *parent)
    : QWidget(parent)
    , m_headline(headline)
{
    setObjectName(u"orderHeadline"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 8, 6, 4);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_title = new QLabel(headline.title, this);
    m_title->setObjectName(u"headlineTitle"_s);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(FormStyle::font(24, QFont::Bold));
    texts->addWidget(m_title);
    if (!headline.sub.isEmpty()) {
        m_sub = new QLabel(headline.sub, this);
        m_sub->setObjectName(u"headlineSub"_s);
        m_sub->setTextFormat(Qt::PlainText);
        m_sub->setWordWrap(true);
        m_sub->setFont(FormStyle::font(14));
        texts->addWidget(m_sub);
    }
    row->addLayout(texts, 1);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kIcon, kIcon);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    applyColours();
}

void OrderHeadline::applyColours()
{
    FormStyle::setTextColor(m_title, FormStyle::primary(palette()));
    if (m_sub)
        FormStyle::setTextColor(m_sub, m_headline.color);
    m_icon->setPixmap(headlineSymbol(m_headline.icon, m_headline.color, devicePixelRatioF()));
}

void OrderHeadline::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
