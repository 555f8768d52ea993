/*
 * Builds the card for one login session and paints its rounded background. The constructor lays
 * out a header (platform tile, name with an optional "本机" tag, and a status row of dot, online
 * text and client), a hairline, three label/value rows, and then either a note for this device or
 * a sign-out button. look() maps the platform string to the colour, symbol and client label that
 * both the tile and the client text use. Text colours come from the palette in applyColors, which
 * runs once at construction and again on every palette change. The online state is worked out
 * once, from the `now` given to the constructor. A click on the button only emits revokeRequested
 * with the stored session; the card never signs anything out itself.
 */
#include "UI/Settings/DeviceCard.h"

#include "Features/Settings/DeviceSessionsModel.h"
#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/Tag.h"
#include "UI/Look/PlainText.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Look/Hairline.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used for all four margins of the card's column.
constexpr int kPadding = 16;

// The platform symbol on its colour at 13 %, 46 × 46.
class PlatformTile : public QWidget
{
public:
    PlatformTile(const DeviceCard::PlatformLook &look, QWidget *parent)
        : QWidget(parent), m_look(look)
    {
        // At 46 × 46 with a 24 px icon, the icon sits (46 − 24) / 2 = 11 px in from each edge.
        setFixedSize(46, 46);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Rounded by 12 and filled with the platform colour at 13 % alpha, so the icon keeps the
        // full colour on a faint tint of it.
        FormStyle::fillRounded(p, QRectF(rect()), 12, FormStyle::withAlpha(m_look.color, 0.13));
        const int side = 24;
        p.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side),
                     Icons::pixmap(m_look.symbol, side, m_look.color, devicePixelRatioF()));
    }

private:
    DeviceCard::PlatformLook m_look;
};

// A 7 × 7 dot: named green when online, otherwise the palette's secondary colour at 0.4.
class StatusDot : public QWidget
{
public:
    StatusDot(bool online, QWidget *parent) : QWidget(parent), m_online(online) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_online ? NamedColor::green() : FormStyle::secondary(palette(), 0.4));
        p.drawEllipse(QRectF(rect()));
    }

private:
    bool m_online;
};

// "退出该设备" across the card: red on red at 8 %, a spinner while busy.
class RevokeButton : public QAbstractButton
{
public:
    // When busy, the button is disabled and gets a spinner. Both are decided only here, so a card
    // whose busy state changes has to be built again.
    RevokeButton(bool busy, QWidget *parent) : QAbstractButton(parent), m_busy(busy)
    {
        setText(u"退出该设备"_s);
        setFont(Appearance::font(13, QFont::Medium));
        setFixedHeight(32);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setEnabled(!busy);
        if (busy) {
            m_spinner = new Spinner(Spinner::Size::Small, this);
        }
    }

    QSize sizeHint() const override { return QSize(160, 32); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (!m_spinner)
            return;
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // Puts the spinner 16 px wide plus a 6 px gap to the left of the centred text, taking the
        // spinner to be 16 × 16. Example: width 160 and text 70 give (160 − 70) / 2 − 22 = 23, and
        // y = (32 − 16) / 2 = 8.
        const int x = (width() - textWidth) / 2 - 16 - 6;
        m_spinner->move(x, (height() - 16) / 2);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor red = NamedColor::red();
        // The fill deepens from 8 % to 16 % red while the button is held down.
        FormStyle::fillRounded(p, QRectF(rect()), 7, FormStyle::withAlpha(red, isDown() ? 0.16 : 0.08));
        p.setPen(red);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
        // The focus ring is drawn only when FormStyle::showsFocus allows it, on the same 7 px
        // radius as the fill.
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()), 7, palette());
    }

private:
    bool m_busy;
    Spinner *m_spinner = nullptr;
};

// Makes a label with the app font at the given size and weight. Callers set the text format and
// colours themselves.
QLabel *label(const QString &text, qreal size, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(Appearance::font(size, weight));
    return l;
}

} // namespace

// The comparison is exact and case-sensitive: "Mac", an empty string or any unknown value all fall
// through to teal, "globe" and "网页".
DeviceCard::PlatformLook DeviceCard::look(const QString &platform)
{
    if (platform == "mac"_L1)
        return {NamedColor::indigo(), u"desktopcomputer"_s, u"Mac 客户端"_s};
    if (platform == "ios"_L1)
        return {NamedColor::orange(), u"iphone"_s, u"iPhone / iPad 客户端"_s};
    return {NamedColor::teal(), u"globe"_s, u"网页"_s};
}

// Example: platform "ios" and version "2.3" give "iPhone / iPad 客户端 v2.3". With an empty version
// the label stands alone.
QString DeviceCard::clientText(const DeviceSession &session)
{
    QString text = look(session.platform).clientLabel;
    if (!session.appVersion.isEmpty())
        text += u" v"_s + session.appVersion;
    return text;
}

DeviceCard::DeviceCard(const DeviceSession &session, bool busy, const QDateTime &now, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_online(DeviceSessionsModel::isOnline(session, now))
{
    setObjectName(u"deviceCard"_s);
    // Looked up once and passed by value to the tile, which keeps its own copy.
    const PlatformLook platform = look(session.platform);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(new PlatformTile(platform, this));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name = label(session.deviceName, 15, QFont::DemiBold, this);
    // Plain text, so a device name containing markup shows as typed.
    m_name->setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy lets a long name shrink below its text width, down to 40 px.
    // The tooltip then carries the full name.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setMinimumWidth(40);
    m_name->setToolTip(PlainText::toolTip(session.deviceName));
    nameRow->addWidget(m_name, 1);
    // Only this device's card gets the tag, and so only it has m_currentTag set for applyColors to
    // recolour.
    if (session.isCurrent) {
        m_currentTag = new Tag(u"本机"_s, Appearance::accent(this), this);
        nameRow->addWidget(m_currentTag);
    }
    titles->addLayout(nameRow);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(5);
    statusRow->addWidget(new StatusDot(m_online, this), 0, Qt::AlignVCenter);
    // statusText() reads m_online, which the initializer list has already set.
    m_status = label(statusText(), 12, QFont::Normal, this);
    statusRow->addWidget(m_status);
    m_separator = label(u"·"_s, 12, QFont::Normal, this);
    statusRow->addWidget(m_separator);
    m_client = label(clientText(session), 12, QFont::Normal, this);
    m_client->setTextFormat(Qt::PlainText);
    // The client label takes the row's spare width, keeping the dot, status and "·" at their
    // natural sizes.
    statusRow->addWidget(m_client, 1);
    titles->addLayout(statusRow);
    header->addLayout(titles, 1);
    column->addLayout(header);

    column->addWidget(new Hairline({.color = Hairline::primary(0.1)}, this));

    const QString dash = u"—"_s;
    // Missing times or an empty IP show "—". These names are also the keys that info() matches,
    // and their order here is the order of the rows.
    const QList<std::pair<QString, QString>> infos = {
        {u"最近活跃"_s, session.lastActiveAt ? DeviceSessionsModel::relativeText(*session.lastActiveAt, now) : dash},
        {u"登录时间"_s, session.loginAt ? DeviceSessionsModel::loginTimeText(*session.loginAt) : dash},
        {u"IP 地址"_s, session.ip.isEmpty() ? dash : session.ip},
    };
    auto *infoColumn = new QVBoxLayout;
    infoColumn->setSpacing(7);
    for (const auto &[name, value] : infos) {
        auto *row = new QHBoxLayout;
        QLabel *key = label(name, 12.5, QFont::Normal, this);
        // Only the key labels go into the secondary-colour list; the value labels keep the
        // palette's default text colour.
        m_secondaryLabels.append(key);
        row->addWidget(key);
        row->addStretch(1);
        QLabel *val = label(value, 12.5, QFont::Normal, this);
        val->setTextFormat(Qt::PlainText);
        val->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(val);
        infoColumn->addLayout(row);
        // Keeps a pointer to each value label under its row name so info() can read back what is
        // shown.
        m_infos.append({name, val});
    }
    column->addLayout(infoColumn);

    // This device can't be signed out from its own card. It gets a centred note at the same 32 px
    // height as the sign-out button instead.
    if (session.isCurrent) {
        m_currentNote = label(u"当前正在使用的设备"_s, 12, QFont::Normal, this);
        m_currentNote->setAlignment(Qt::AlignCenter);
        m_currentNote->setMinimumHeight(32);
        column->addWidget(m_currentNote);
    } else {
        m_revoke = new RevokeButton(busy, this);
        // Emits the session copied at construction, not a fresh one from the model.
        connect(m_revoke, &QAbstractButton::clicked, this, [this] { Q_EMIT revokeRequested(m_session); });
        column->addWidget(m_revoke);
    }
    // Runs last, because it colours labels that must already exist. m_currentNote and m_currentTag
    // stay null for other devices.
    applyColors();
}

QString DeviceCard::statusText() const
{
    return m_online ? u"在线"_s : u"离线"_s;
}

QString DeviceCard::clientLine() const
{
    return m_client->text();
}

// A linear search over the three rows. A name that matches no row gives an empty string.
QString DeviceCard::info(const QString &name) const
{
    for (const auto &[key, value] : m_infos) {
        if (key == name)
            return value->text();
    }
    return {};
}

// The card always claims height-for-width. This asks its layout, and falls back to sizeHint() only
// when no layout is set.
int DeviceCard::heightForWidth(int width) const
{
    const QLayout *l = layout();
    if (!l)
        return sizeHint().height();
    // A layout without wrapping text has one height for every width.
    return l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
}

// Called from the constructor and on each palette change, so colours follow a switch between light
// and dark.
void DeviceCard::applyColors()
{
    const QPalette pal = palette();
    for (QLabel *l : {m_status, m_client})
        FormStyle::setTextColor(l, FormStyle::secondary(pal));
    for (QLabel *l : m_secondaryLabels)
        FormStyle::setTextColor(l, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_separator, FormStyle::tertiary(pal));
    // The note and the tag exist only on this device's card, hence the null checks.
    if (m_currentNote)
        FormStyle::setTextColor(m_currentNote, FormStyle::tertiary(pal));
    // The tag follows the accent of the appearance shown.
    if (m_currentTag)
        m_currentTag->setColor(FormStyle::accent(pal));
}

// Recolours before the base class handles the event.
void DeviceCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

// A 12 px rounded fill of the text background. This device's card gets a 1 px accent border at 35
// %; other cards get the primary colour at 6 %.
void DeviceCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QColor stroke = m_session.isCurrent ? FormStyle::accent(pal, 0.35) : FormStyle::primary(pal, 0.06);
    FormStyle::fillRounded(p, QRectF(rect()), 12, FormStyle::textBackground(pal), stroke, 1);
}
