#include "UI/QuickReply/QuickImageUploadButton.h"

#include "UI/Form/MFButtonFace.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSpinner.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGlyph = 12;
constexpr int kGlyphGap = 5;

} // namespace

QuickImageUploadButton::QuickImageUploadButton(QWidget *parent)
    : MFButton(kTitle, MFButton::Look::Primary, {}, parent)
    , m_spinner(new MacSpinner(MacSpinner::Size::Small, this))
{
    setObjectName(u"quickImagesUpload"_s);
    setAccessibleName(kTitle);
    m_spinner->hide();
}

QSize QuickImageUploadButton::sizeHint() const
{
    const QSize base = MFButtonFace::sizeFor(kTitle);
    return QSize(base.width() + kGlyph + kGlyphGap, base.height());
}

void QuickImageUploadButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    setAccessibleDescription(busy ? u"正在上传"_s : QString());
    update();
}

void QuickImageUploadButton::resizeEvent(QResizeEvent *event)
{
    MFButton::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void QuickImageUploadButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QPalette &pal = palette();
    if (m_busy) {
        MFButtonFace::paint(p, r, QString(), MFButtonFace::lookFor(false, false), true, pal);
        return;
    }
    MFButtonFace::paint(p, r, QString(), MFButtonFace::lookFor(true, false), isEnabled(), pal);
    if (isDown() && isEnabled())
        MFStyle::fillRounded(p, r, MFStyle::kButtonRadius, MFStyle::primary(pal, 0.08));
    const QFont font = MFStyle::font(13.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(kTitle);
    const qreal total = kGlyph + kGlyphGap + textWidth;
    const qreal x = r.center().x() - total / 2;
    const QColor ink = MFStyle::onAccent(pal);
    MFStyle::symbol(p, u"plus"_s, QRectF(x, r.center().y() - kGlyph / 2.0, kGlyph, kGlyph), ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(x + kGlyph + kGlyphGap, r.top(), textWidth + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               kTitle);
}
