/*
 * Builds the single-picture control as one row: a 72 by 72 thumbnail, a bordered pick button drawn
 * by a local QAbstractButton subclass, and a danger-styled delete button. Every state change goes
 * through render(), which works out what is visible from two fields, the address and the uploading
 * flag, so setUrl and setUploading can be called in any order. A click on the pick button runs the
 * stored chooser and only emits picked with the chosen path; the owner uploads, then calls
 * setUploading and setUrl.
 */
#include "UI/Form/FormSingleImage.h"

#include "Core/MediaURL.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormUploadBatch.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/CachedImage.h"
#include "Platform/Icons.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// The picker's bordered label: a symbol (or a small spinner) and a text.
class PickButton : public QAbstractButton
{
public:
    explicit PickButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(32);
        FormStyle::trackKeyboardFocus();
        m_spinner = new Spinner(Spinner::Size::Small, this);
        // Clicks pass through the spinner to the button beneath it.
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Puts the spinner at the glyph's x of 12 and centres it in the fixed 32-high button, so
        // it takes the symbol's slot; a diameter of 16 gives y = 8.
        m_spinner->move(12, (32 - m_spinner->diameter()) / 2);
        m_spinner->hide();
    }

    void setBusy(bool busy)
    {
        m_busy = busy;
        m_spinner->setVisible(busy);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(FormStyle::font(13));
        // Width is left padding 12, glyph 16, gap 6, the text's advance and right padding 12; a
        // text 60 wide gives 106.
        return QSize(qCeil(12 + 16 + 6 + fm.horizontalAdvance(text()) + 12), 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        // The half-pixel inset puts the 1-wide border on whole pixels instead of spreading it
        // across two.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The hover tint needs the button enabled, so the button stays flat while it is disabled
        // during an upload.
        FormStyle::fillRounded(p, r, 7, underMouse() && isEnabled() ? FormStyle::primary(pal, 0.04) : Qt::transparent,
                             FormStyle::border(pal), 1);
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r, 7, pal);
        const QColor ink = FormStyle::primary(pal, isEnabled() ? 1.0 : 0.45);
        const QRectF glyph(12, (height() - 16) / 2.0, 16, 16);
        if (!m_busy) // else the spinner turns in the symbol's place
            p.drawPixmap(glyph.topLeft(), Icons::pixmap(u"photo.badge.plus"_s, 16, ink, devicePixelRatioF()));
        p.setFont(FormStyle::font(13));
        p.setPen(ink);
        // The text box starts 6 after the glyph and stops 12 before the right edge, matching the
        // padding counted in sizeHint.
        p.drawText(QRectF(glyph.right() + 6, 0, width() - glyph.right() - 6 - 12, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    Spinner *m_spinner;
    bool m_busy = false;
};

} // namespace

FormSingleImage::FormSingleImage(const QString &url, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
{
    setObjectName(u"FormSingleImage"_s);
    // This is the default chooser; setFileChooser can replace it, and an empty chooser makes
    // clicks do nothing.
    m_chooser = &FormUploadBatch::chooseImageFile;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_thumb = new CachedImage(QString(), CachedImage::ContentMode::Fill, 240, CachedImage::grayPlaceholder(0.15), this);
    m_thumb->setFixedSize(72, 72);
    m_thumb->setCornerRadius(7);
    row->addWidget(m_thumb);
    m_pick = new PickButton(this);
    connect(m_pick, &QAbstractButton::clicked, this, [this] {
        // Clicks during an upload are ignored, and a cancelled choice (an empty path) emits
        // nothing.
        if (m_uploading || !m_chooser)
            return;
        const QString file = m_chooser(this);
        if (!file.isEmpty())
            Q_EMIT picked(file);
    });
    row->addWidget(m_pick);
    // Delete empties the address through setUrl, which re-renders, and then reports the empty
    // address through urlChanged.
    m_delete = new FormButton(u"删除"_s, FormButton::Look::Danger, [this] {
        setUrl(QString());
        Q_EMIT urlChanged(m_url);
    }, this);
    row->addWidget(m_delete);
    row->addStretch(1);
    render();
}

void FormSingleImage::setUrl(const QString &url)
{
    m_url = url;
    render();
}

void FormSingleImage::setUploading(bool uploading)
{
    m_uploading = uploading;
    render();
}

QString FormSingleImage::pickText() const { return m_pick->text(); }

void FormSingleImage::render()
{
    const bool has = !m_url.isEmpty();
    m_thumb->setVisible(has);
    if (has)
        m_thumb->setUrl(productThumbURL(serverAbsoluteURL(m_url), 240));
    m_delete->setVisible(has);
    // Uploading takes priority over the address: the text reads 上传中… even while a picture is
    // shown.
    m_pick->setText(m_uploading ? u"上传中…"_s : has ? u"更换图片"_s : u"上传图片"_s);
    m_pick->setEnabled(!m_uploading);
    // The cast holds because m_pick is only ever set to the PickButton made in the constructor.
    static_cast<PickButton *>(m_pick)->setBusy(m_uploading);
}

#include "moc_FormSingleImage.cpp"
