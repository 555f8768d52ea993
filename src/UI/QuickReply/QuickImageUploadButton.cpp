/*
 * Paints the upload button itself: a primary face with a plus glyph and the title centred as one
 * group, or, while busy, a non-primary face with a small spinner centred on it. setBusy switches
 * the enabled state, the spinner and the accessible description together, and sizeHint widens the
 * base size to fit the glyph.
 */
#include "UI/QuickReply/QuickImageUploadButton.h"

#include "UI/Form/FormButtonFace.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGlyph = 12;
constexpr int kGlyphGap = 5;

} // namespace

QuickImageUploadButton::QuickImageUploadButton(QWidget *parent)
    : FormButton(kTitle, FormButton::Look::Primary, {}, parent)
    , m_spinner(new Spinner(Spinner::Size::Small, this))
{
    setObjectName(u"quickImagesUpload"_s);
    setAccessibleName(kTitle);
    m_spinner->hide();
}

QSize QuickImageUploadButton::sizeHint() const
{
    const QSize base = FormButtonFace::sizeFor(kTitle);
    // Adds the 12 px glyph and the 5 px gap to the size the face gives the title alone.
    return QSize(base.width() + kGlyph + kGlyphGap, base.height());
}

void QuickImageUploadButton::setBusy(bool busy)
{
    // Repeated calls with the same value change nothing.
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
    FormButton::resizeEvent(event);
    // Keeps the spinner centred whenever the button is resized.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void QuickImageUploadButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QPalette &pal = palette();
    if (m_busy) {
        // The busy face has no text; the spinner child draws over it.
        FormButtonFace::paint(p, r, QString(), FormButtonFace::lookFor(false, false), true, pal);
        return;
    }
    FormButtonFace::paint(p, r, QString(), FormButtonFace::lookFor(true, false), isEnabled(), pal);
    if (isDown() && isEnabled())
        FormStyle::fillRounded(p, r, FormStyle::kButtonRadius, FormStyle::primary(pal, 0.08));
    const QFont font = FormStyle::font(13.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(kTitle);
    const qreal total = kGlyph + kGlyphGap + textWidth;
    // x starts the glyph-and-text group so that the group as a whole is centred: text 40 wide
    // gives total 57 and x = centre − 28.5.
    const qreal x = r.center().x() - total / 2;
    const QColor ink = FormStyle::onAccent(pal);
    FormStyle::symbol(p, u"plus"_s, QRectF(x, r.center().y() - kGlyph / 2.0, kGlyph, kGlyph), ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(x + kGlyph + kGlyphGap, r.top(), textWidth + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               kTitle);
}
