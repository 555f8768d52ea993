/*
 * Draws two custom tab buttons in a row that a trailing stretch keeps to the left. Each tab paints
 * its title, in the accent colour and demibold while on, with a rounded bar under it. A click only
 * emits onlyUnreadChosen: false for the all tab, true for the unread tab. The tabs never switch
 * themselves on. Which one is on, and the unread count in its title, change only through setState.
 */
#include "UI/Chat/ChatFilterTabs.h"

#include "Features/Chat/ChatListRules.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

// The title's point size and the bar's width, height and gap below the title. sizeHint and
// paintEvent both use these, so the measured size and the drawing agree.
constexpr qreal kTitleSize = 15;
constexpr qreal kBarWidth = 22;
constexpr qreal kBarHeight = 3;
constexpr qreal kGap = 5;

// A tab: the title over a short capsule that shows while it is on.
class Tab : public QAbstractButton
{
public:
    explicit Tab(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        FormStyle::trackKeyboardFocus();
    }

    void setOn(bool on)
    {
        m_on = on;
        updateGeometry();
        update();
    }
    bool isOn() const { return m_on; }

    QSize sizeHint() const override
    {
        // Wide enough for the bold title, so choosing it does not shift the row.
        const QFontMetricsF fm(Appearance::font(kTitleSize, QFont::DemiBold));
        // The width is always measured in the demibold font, so a tab keeps its size when switched
        // on. Example: a 40-pixel title gives ceil(max(40, 22)) + 2 = 42. A title narrower than
        // the 22-pixel bar is widened to the bar. The height is the text height plus the 5-pixel
        // gap plus the 3-pixel bar.
        return QSize(int(std::ceil(std::max(fm.horizontalAdvance(text()), kBarWidth))) + 2,
                     int(std::ceil(fm.height() + kGap + kBarHeight)));
    }
    // With a fixed size policy, matching the hint means the layout never squeezes the title.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        const QFont font = Appearance::font(kTitleSize, m_on ? QFont::DemiBold : QFont::Normal);
        const QFontMetricsF fm(font);
        const QRectF title(0, 0, width(), fm.height());
        // The focus ring surrounds only the title line, widened 3 pixels on each side, and is
        // painted before the text so the text lies over it.
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, title.adjusted(-3, 0, 3, 0), 4, pal);
        p.setFont(font);
        p.setPen(m_on ? FormStyle::accent(pal) : FormStyle::secondary(pal));
        p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, text());
        if (m_on) {
            // The bar is centred horizontally and starts kGap below the title. A radius of half
            // its height gives it round ends.
            const QRectF bar((width() - kBarWidth) / 2, title.bottom() + kGap, kBarWidth, kBarHeight);
            FormStyle::fillRounded(p, bar, kBarHeight / 2, FormStyle::accent(pal));
        }
    }

private:
    bool m_on = false;
};

} // namespace

ChatFilterTabs::ChatFilterTabs(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 10);
    row->setSpacing(26);
    m_all = new Tab(QStringLiteral("全部"), this);
    m_unread = new Tab(ChatListRules::unreadTabTitle(0), this);
    row->addWidget(m_all);
    row->addWidget(m_unread);
    row->addStretch(1);
    connect(m_all, &QAbstractButton::clicked, this, [this] { Q_EMIT onlyUnreadChosen(false); });
    connect(m_unread, &QAbstractButton::clicked, this, [this] { Q_EMIT onlyUnreadChosen(true); });
    // Starts with the all tab on and an unread count of 0.
    setState(false, 0);
}

void ChatFilterTabs::setState(bool onlyUnread, qint64 unreadCount)
{
    // The cast holds because both members are always constructed as Tab.
    static_cast<Tab *>(m_all)->setOn(!onlyUnread);
    static_cast<Tab *>(m_unread)->setOn(onlyUnread);
    // The title's width changes with the count, so updateGeometry makes the layout read the new
    // sizeHint.
    m_unread->setText(ChatListRules::unreadTabTitle(unreadCount));
    m_unread->updateGeometry();
}

#include "moc_ChatFilterTabs.cpp"
