/*
 * A fixed square picture tile. A CachedImage fills the whole tile, a CoverLabel is laid over its
 * bottom, and a RemoveButton sits at its top-right corner. The two overlays are created after the
 * image, so they are stacked above it. A click on the remove button is forwarded as the tile's
 * removeRequested signal. setCover keeps m_cover and the label's visibility in step.
 */
#include "UI/Form/FormImageTile.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/CachedImage.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// "xmark.circle.fill" at 17: a white cross on black at 55 %.
class RemoveButton : public QAbstractButton
{
public:
    explicit RemoveButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(17, 17);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("移除"));
        setToolTip(QStringLiteral("移除"));
        FormStyle::trackKeyboardFocus();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The circle gets darker with interaction: alpha 190 while pressed, 165 under the mouse,
        // 140 otherwise.
        p.setBrush(QColor(0, 0, 0, isDown() ? 190 : underMouse() ? 165 : 140));
        // Inset by half a pixel so the antialiased edge of the circle is not clipped at the widget
        // border.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        QPen pen(Qt::white, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const QPointF c = QRectF(rect()).center();
        const qreal arm = 3.4;
        // Two diagonals reaching 3.4 px from the centre each way draw the cross.
        p.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        p.drawLine(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()), width() / 2.0, palette());
    }
};

// "首图" along the bottom of the cover: white on the accent at 90 %, the
// bottom corners rounded like the tile.
class CoverLabel : public QWidget
{
public:
    explicit CoverLabel(QWidget *parent) : QWidget(parent)
    {
        // Clicks pass through the label to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // One line of the size-10 font plus 4 px of padding.
        setFixedHeight(qCeil(QFontMetricsF(FormStyle::font(10)).height()) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QPainterPath shape;
        // The rounded rectangle starts 8 px above the label and is then clipped to it, so only the
        // bottom corners are rounded; the radius of 7 matches the image's corner radius.
        shape.addRoundedRect(r.adjusted(0, -8, 0, 0), 7, 7);
        QPainterPath clip;
        clip.addRect(r);
        p.fillPath(shape.intersected(clip), FormStyle::accent(palette(), 0.9));
        p.setFont(FormStyle::font(10));
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("首图"));
    }
};

} // namespace

FormImageTile::FormImageTile(const QString &url, bool cover, QWidget *parent)
    : QWidget(parent)
    , m_cover(cover)
{
    setFixedSize(kSide, kSide);
    m_image = new CachedImage(url, CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.15), this);
    m_image->setCornerRadius(7);
    m_image->setGeometry(rect());
    m_coverLabel = new CoverLabel(this);
    // Spans the full width along the bottom edge.
    m_coverLabel->setGeometry(0, kSide - m_coverLabel->height(), kSide, m_coverLabel->height());
    m_coverLabel->setVisible(cover);
    m_remove = new RemoveButton(this);
    // Inset 3 px from the top and right edges: x = 72 - 3 - 17 = 52.
    m_remove->move(kSide - 3 - m_remove->width(), 3);
    connect(m_remove, &QAbstractButton::clicked, this, &FormImageTile::removeRequested);
}

QString FormImageTile::url() const { return m_image->url(); }

void FormImageTile::setCover(bool cover)
{
    m_cover = cover;
    m_coverLabel->setVisible(cover);
}

#include "moc_FormImageTile.cpp"
