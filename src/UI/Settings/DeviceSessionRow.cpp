/*
 * Builds one compact list row for a login session and keeps its colours in step with the palette.
 * The constructor lays out a fixed-width platform icon, a text column (name with an optional "本机"
 * badge, the platform line, and a detail line hidden when empty) and a trailing slot. That slot
 * holds a spinner while busy, nothing for this device, and otherwise a danger "退出" button whose
 * callback emits revokeRequested. The static helpers build the shown strings from a session alone,
 * so callers can predict them. restyle() sets the icon pixmap and all text colours, and runs at
 * construction and on every palette change.
 */
#include "UI/Settings/DeviceSessionRow.h"

#include "Features/Settings/DeviceSessionsModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The "本机" capsule.
class Badge : public QLabel
{
public:
    // A pill with accent fill behind the label text, using smaller demi-bold type with 6 px side
    // padding.
    Badge(QWidget *parent) : QLabel(u"本机"_s, parent)
    {
        setFont(Appearance::font(10.5, QFont::DemiBold));
        setContentsMargins(6, 1, 6, 1);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the antialiased edge stays inside the widget. A radius of half
        // the height makes the ends fully round.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::accent(palette()));
        // The painter is ended before the base class paints, so that QLabel can open its own
        // painter on the same widget to draw the text over the fill.
        p.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

DeviceSessionRow::DeviceSessionRow(const DeviceSession &session, bool busy, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(u"deviceSessionRow"_s);
    auto *row = new QHBoxLayout(this);
    // 3 + 8 gives 11 px above and below the row's content, and 14 px at the sides.
    row->setContentsMargins(14, 3 + 8, 14, 3 + 8);
    row->setSpacing(12);

    m_icon = new QLabel(this);
    // A 30 px column holding the 22 px pixmap that restyle() sets, centred.
    m_icon->setFixedWidth(30);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    m_name = new QLabel(session.deviceName, this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(Appearance::font(15, QFont::Medium));
    nameLine->addWidget(m_name);
    if (session.isCurrent) {
        m_badge = new Badge(this);
        nameLine->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    // Text is plain for the name, platform and detail lines, so session strings are shown as
    // typed.
    m_platform = new QLabel(platformLine(session), this);
    m_platform->setTextFormat(Qt::PlainText);
    m_platform->setFont(Appearance::font(12));
    texts->addWidget(m_platform);
    m_detail = new QLabel(detailLine(session, now), this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(Appearance::font(11.5));
    // Hidden when the session has no activity time, no login time and no IP, because detailLine
    // then returns an empty string.
    m_detail->setVisible(!m_detail->text().isEmpty());
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    // Busy is checked first, so a busy row shows the spinner even for this device and never shows
    // the button.
    if (busy) {
        m_spinner = new Spinner(Spinner::Size::Small, this);
        row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    } else if (!session.isCurrent) {
        m_revoke = new FormButton(u"退出"_s, FormButton::Look::Danger, [this] { emit revokeRequested(m_session); }, this);
        // Adds the device name to the accessible name, so screen readers can tell apart the
        // identical "退出" buttons of different rows.
        m_revoke->setAccessibleName(u"退出 "_s + session.deviceName);
        row->addWidget(m_revoke, 0, Qt::AlignVCenter);
    }
    restyle();
}

// Exact, case-sensitive matches. Any other string, including an empty one, counts as the web.
QString DeviceSessionRow::platformLabel(const QString &platform)
{
    if (platform == "mac"_L1)
        return u"Mac 客户端"_s;
    if (platform == "ios"_L1)
        return u"iPhone / iPad 客户端"_s;
    return u"网页"_s;
}

QString DeviceSessionRow::platformSymbol(const QString &platform)
{
    if (platform == "mac"_L1)
        return u"desktopcomputer"_s;
    if (platform == "ios"_L1)
        return u"iphone"_s;
    return u"globe"_s;
}

// Example: "mac" with version "1.4" gives "Mac 客户端 · v1.4". With no version it gives "Mac 客户端".
QString DeviceSessionRow::platformLine(const DeviceSession &session)
{
    QString line = platformLabel(session.platform);
    if (!session.appVersion.isEmpty())
        line += u" · v"_s + session.appVersion;
    return line;
}

QString DeviceSessionRow::detailLine(const DeviceSession &session, const QDateTime &now)
{
    QStringList parts;
    if (session.lastActiveAt)
        parts.append(u"最近活跃 "_s + DeviceSessionsModel::relativeText(*session.lastActiveAt, now));
    if (session.loginAt)
        parts.append(u"登录于 "_s + DeviceSessionsModel::loginTimeText(*session.loginAt));
    if (!session.ip.isEmpty())
        parts.append(u"IP "_s + session.ip);
    return parts.join(u" · "_s);
}

QString DeviceSessionRow::nameText() const { return m_name->text(); }
QString DeviceSessionRow::platformText() const { return m_platform->text(); }
QString DeviceSessionRow::detailText() const { return m_detail->text(); }
// isHidden() reflects only an explicit hide, so these checks give the intended answer even when
// the row itself isn't on screen.
bool DeviceSessionRow::showsBadge() const { return m_badge && !m_badge->isHidden(); }
bool DeviceSessionRow::showsSpinner() const { return m_spinner && !m_spinner->isHidden(); }

void DeviceSessionRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// The pixmap is rendered at the widget's device pixel ratio in the accent colour for this device
// and the secondary colour otherwise. It is re-rendered whenever the palette changes.
void DeviceSessionRow::restyle()
{
    const QPalette pal = palette();
    const QColor iconColor = m_session.isCurrent ? FormStyle::accent(pal) : FormStyle::secondary(pal);
    m_icon->setPixmap(Icons::pixmap(platformSymbol(m_session.platform), 22, iconColor, devicePixelRatioF()));
    FormStyle::setTextColor(m_name, FormStyle::primary(pal));
    FormStyle::setTextColor(m_platform, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_detail, FormStyle::tertiary(pal));
    if (m_badge)
        FormStyle::setTextColor(m_badge, FormStyle::onAccent(pal));
}

#include "moc_DeviceSessionRow.cpp"
