/*
 * Draws the order page's status headline: the title and optional subtitle on the left, a tinted
 * symbol on the right. The symbol is rendered in black, then recoloured pixel by pixel. Dark parts
 * take a top-to-bottom gradient of the headline colour, light parts stay white, and each pixel
 * keeps its alpha, so antialiased edges blend. The text colours and the icon are rebuilt on every
 * palette change.
 */
#include "UI/Orders/OrderHeadline.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The symbols this desktop draws itself stand in for the ones it has not.
QString headlineSymbolName(const QString &name)
{
    // Fallback order: the name itself if the application draws it, else its entry in `near` if
    // that is drawn, else "doc.text.fill". E.g. "creditcard.fill" becomes "creditcard" only when
    // that one is drawn.
    if (Icons::isOwn(name))
        return name;
    static const QHash<QString, QString> near = {{u"creditcard.fill"_s, u"creditcard"_s},
                                                 {u"checkmark.seal.fill"_s, u"checkmark.circle.fill"_s}};
    const QString other = near.value(name);
    return !other.isEmpty() && Icons::isOwn(other) ? other : u"doc.text.fill"_s;
}

// The symbol with its shape filled with a top-to-bottom gradient of `color`
// and its inner marks (the cross of a closed order, the check of a finished
// one) kept white, as its drawing has them.
QPixmap headlineSymbol(const QString &name, const QColor &color, qreal dpr)
{
    // Rendering in black lets each pixel's grey level tell shape (0) from mark (255).
    const QImage drawing = Icons::pixmap(headlineSymbolName(name), OrderHeadline::kIcon, QColor(Qt::black), dpr)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    QImage shade(drawing.size(), QImage::Format_ARGB32);
    {
        QPainter p(&shade);
        QLinearGradient gradient(0, 0, 0, shade.height());
        // lighter(125) makes the top of the gradient 25% brighter than `color` at the bottom.
        gradient.setColorAt(0, color.lighter(125));
        gradient.setColorAt(1, color);
        p.fillRect(shade.rect(), gradient);
    }
    QImage out(drawing.size(), QImage::Format_ARGB32);
    // Pixels skipped below keep this transparent fill.
    out.fill(Qt::transparent);
    for (int y = 0; y < drawing.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(drawing.constScanLine(y));
        const auto *tint = reinterpret_cast<const QRgb *>(shade.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < drawing.width(); ++x) {
            const int alpha = qAlpha(from[x]);
            if (alpha == 0)
                continue;
            // Black is the shape, white a mark; edges between them mix.
            const int mark = qGray(from[x]);
            // Mark 0 gives the tint and mark 255 gives white. E.g. mark 128 with a channel of 100:
            // (100·127 + 255·128) / 255 = 177.
            const auto mix = [mark](int c) { return (c * (255 - mark) + 255 * mark) / 255; };
            // qRgba writes straight, non-premultiplied values, which is why the image is ARGB32
            // and is converted to premultiplied only at the end.
            to[x] = qRgba(mix(qRed(tint[x])), mix(qGreen(tint[x])), mix(qBlue(tint[x])), alpha);
        }
    }
    QPixmap result = QPixmap::fromImage(out.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // With the ratio set, the pixmap shows at the logical 46 px on high-density screens.
    result.setDevicePixelRatio(dpr);
    return result;
}

} // namespace

// Gives callers the same fallback the drawn icon uses.
QString OrderHeadline::drawnSymbol(const QString &icon) { return headlineSymbolName(icon); }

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
    // With an empty subtitle `m_sub` stays null, which applyColours and subLabel reflect.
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
