/*
 * Builds a header row made of an account title, a rounded track holding two equal segments, and a
 * square split button. setState uses the account count to choose between the title and the track.
 * It also names the first segment after the current account, marks which segment is on, and shows
 * the split button only when there is a current account. Segment clicks emit mergedChosen with
 * false or true, and the split click is passed on as splitClicked. Segments never switch
 * themselves on, so their state comes only from setState.
 */
#include "UI/Chat/ChatModeHeader.h"

#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// The segment height and corner radius, and the track's slightly larger radius so its corners wrap
// around the segments inside its 2-pixel margin.
constexpr int kSegmentHeight = 26;
constexpr qreal kSegmentRadius = 6;
constexpr qreal kTrackRadius = 8;

// One half of the two-way switch: raised on the text background when on.
class Segment : public QAbstractButton
{
public:
    explicit Segment(QWidget *parent)
        : QAbstractButton(parent)
    {
        // The on state lives in m_on rather than in the button's checked state, so a click alone
        // never changes what is shown.
        setCheckable(false);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        FormStyle::trackKeyboardFocus();
    }

    void setOn(bool on)
    {
        m_on = on;
        update();
    }
    bool isOn() const { return m_on; }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(segmentFont());
        // The width is measured in the current font, so a segment that is on asks for more.
        // Example: 60 pixels of text gives a hint of 76×26, which covers the 6-pixel text insets
        // on each side used in paintEvent.
        return QSize(int(fm.horizontalAdvance(text())) + 16, kSegmentHeight);
    }
    // A minimum width of 40 lets the track shrink below the text width; paintEvent then elides the
    // text.
    QSize minimumSizeHint() const override { return QSize(40, kSegmentHeight); }

protected:
    QFont segmentFont() const { return Appearance::font(12.5, m_on ? QFont::DemiBold : QFont::Normal); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        // The half-pixel inset keeps the antialiased rounded edge inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_on) {
            // The same shape, shifted down half a pixel in black at alpha 26 and drawn under the
            // fill, gives the segment that is on a raised edge.
            FormStyle::fillRounded(p, r.translated(0, 0.5), kSegmentRadius, QColor(0, 0, 0, 26));
            FormStyle::fillRounded(p, r, kSegmentRadius, FormStyle::textBackground(pal));
        }
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r, kSegmentRadius, pal);
        p.setFont(segmentFont());
        p.setPen(m_on ? FormStyle::primary(pal) : FormStyle::secondary(pal));
        const QFontMetricsF fm(segmentFont());
        // The text rectangle is inset 6 pixels on each side, and the text is elided to width minus
        // 12 to match.
        p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   fm.elidedText(text(), Qt::ElideRight, r.width() - 12));
    }

private:
    bool m_on = false;
};

// The track the two segments lie on.
class Track : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(rect()), kTrackRadius, FormStyle::primary(palette(), 0.06));
    }
};

// A small square symbol button with a tooltip.
class ModeButton : public QAbstractButton
{
public:
    ModeButton(const QString &symbol, const QString &help, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setToolTip(help);
        setAccessibleName(help);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(28, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The fill is stronger while the button is held down (0.1) than at rest (0.05).
        FormStyle::fillRounded(p, r, 6, FormStyle::primary(pal, isDown() ? 0.1 : 0.05));
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r, 6, pal);
        // A square symbol box, derived from the 13.5 size, centred on the button.
        const qreal box = FormStyle::symbolBox(13.5);
        FormStyle::symbol(p, m_symbol, QRectF(r.center().x() - box / 2, r.center().y() - box / 2, box, box),
                        FormStyle::secondary(pal));
    }

private:
    QString m_symbol;
};

} // namespace

ChatModeHeader::ChatModeHeader(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 30, 16, 10);
    row->setSpacing(8);

    m_title = new ChatText({}, 13, [](const QPalette &pal) { return FormStyle::primary(pal); }, this);
    m_title->setWeight(QFont::DemiBold);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The title and the switch both take stretch 1. Only one of them is visible at a time, so
    // whichever shows fills the width left beside the split button.
    row->addWidget(m_title, 1);

    m_switch = new Track(this);
    auto *track = new QHBoxLayout(m_switch);
    track->setContentsMargins(2, 2, 2, 2);
    track->setSpacing(2);
    auto *account = new Segment(m_switch);
    // Only the "全部账号" segment gets a fixed text here. The account segment's text comes from
    // setState.
    auto *all = new Segment(m_switch);
    all->setText(QStringLiteral("全部账号"));
    track->addWidget(account, 1);
    track->addWidget(all, 1);
    m_account = account;
    m_all = all;
    row->addWidget(m_switch, 1);
    connect(account, &QAbstractButton::clicked, this, [this] { Q_EMIT mergedChosen(false); });
    connect(all, &QAbstractButton::clicked, this, [this] { Q_EMIT mergedChosen(true); });

    m_split = new ModeButton(QStringLiteral("arrow.up.right.square"), QStringLiteral("拆分到新窗口（可拖到别的屏幕）"),
                             this);
    row->addWidget(m_split);
    connect(m_split, &QAbstractButton::clicked, this, &ChatModeHeader::splitClicked);
}

void ChatModeHeader::setState(qsizetype accountCount, const QString &currentTitle, bool hasCurrent, bool merged)
{
    // Example: with accountCount 1 only the title shows, and with 2 or more only the switch. The
    // title text is still set while hidden, so it is current when it shows again.
    const bool twoWay = accountCount >= 2;
    m_title->setVisible(!twoWay);
    m_title->setText(currentTitle);
    m_switch->setVisible(twoWay);
    // Without a current account, the segment shows the generic label instead of a title.
    m_account->setText(hasCurrent ? currentTitle : QStringLiteral("当前账号"));
    static_cast<Segment *>(m_account)->setOn(!merged);
    static_cast<Segment *>(m_all)->setOn(merged);
    m_split->setVisible(hasCurrent);
}

#include "moc_ChatModeHeader.cpp"
