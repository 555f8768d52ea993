/*
 * Shows the head of an account page: an avatar circle painted in paintEvent with the first
 * character of the display name, the name with online and disabled tags, a selectable id line, a
 * refresh button and a save button. setAccount() fills everything from an Account and keeps the
 * avatar character and the online flag for painting and colouring. refreshColors() recomputes
 * every palette-dependent colour; it runs at construction, on each setAccount() and on each
 * palette change. The buttons get no behaviour here; the page that owns the header wires them.
 */
#include "UI/Accounts/AccountDetailHeader.h"

#include "Features/Accounts/AccountDetailModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Tag.h"
#include "Models/Account.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The first character of a text, a surrogate pair kept whole.
QString firstCharacter(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A character outside the BMP, such as an emoji, takes two UTF-16 units; taking one would
    // paint half a surrogate pair.
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return text.left(2);
    return text.left(1);
}

} // namespace

AccountDetailHeader::AccountDetailHeader(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 20, 28, 16);
    row->setSpacing(14);
    // The avatar is painted here (a spacer takes no layout spacing of its own).
    row->addSpacing(kAvatar + row->spacing());

    auto *column = new QVBoxLayout;
    column->setSpacing(5);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name = new QLabel(this);
    m_name->setFont(Appearance::font(17, QFont::DemiBold));
    m_name->setTextFormat(Qt::PlainText);
    nameRow->addWidget(m_name);
    m_online = new Tag(u"离线"_s, FormStyle::gray(), this);
    nameRow->addWidget(m_online, 0, Qt::AlignVCenter);
    m_disabled = new Tag(u"已停用"_s, FormStyle::red(palette()), this);
    nameRow->addWidget(m_disabled, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    m_id = new QLabel(this);
    m_id->setFont(FormStyle::monoFont(12.5));
    m_id->setTextFormat(Qt::PlainText);
    m_id->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(m_id);
    row->addLayout(column, 1);

    m_refresh = new QToolButton(this);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(u"刷新"_s);
    m_refresh->setAccessibleName(u"刷新"_s);
    m_refresh->setFixedSize(28, 28);
    m_refresh->setIconSize(QSize(16, 16));
    row->addWidget(m_refresh);
    m_save = new FormButton(u"保存"_s, FormButton::Look::Primary, {}, this);
    m_save->setShortcut(QKeySequence::Save);
    m_save->setToolTip(u"保存 (Ctrl+S)"_s);
    row->addWidget(m_save);
    // 20 + 48 + 16 = 84 is the top margin, the avatar and the bottom margin, so the circle is
    // never clipped.
    setMinimumHeight(20 + kAvatar + 16);
    refreshColors();
}

void AccountDetailHeader::setAccount(const Account &account)
{
    const QString name = AccountDetailModel::displayName(account);
    m_avatarText = firstCharacter(name);
    m_name->setText(name);
    m_isOnline = account.online;
    m_online->setText(account.online ? u"在线"_s : u"离线"_s);
    m_disabled->setVisible(!account.enabled);
    m_id->setText(u"账号 ID："_s + account.id);
    refreshColors();
    update();
}

QString AccountDetailHeader::nameText() const
{
    return m_name->text();
}

QString AccountDetailHeader::idText() const
{
    return m_id->text();
}

void AccountDetailHeader::refreshColors()
{
    // The online tag is green only while online and grey otherwise; the flag comes from the last
    // setAccount().
    m_online->setColor(m_isOnline ? Appearance::systemGreen(this) : FormStyle::gray());
    m_disabled->setColor(FormStyle::red(palette()));
    QPalette idPal = m_id->palette();
    idPal.setColor(QPalette::WindowText, FormStyle::secondary(palette()));
    m_id->setPalette(idPal);
    // The icon is re-tinted from the current palette so it follows palette changes.
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::secondary(palette())));
}

void AccountDetailHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change, for example a switch to a dark appearance, recomputes the colours that
    // were baked in from the old palette.
    if (event->type() == QEvent::PaletteChange)
        refreshColors();
}

void AccountDetailHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QMargins m = layout()->contentsMargins();
    // The circle sits in the left margin, centred in the height left between the margins; at
    // height 100 its top is 20 + (100 − 20 − 16 − 48) / 2 = 28.
    const QRectF circle(m.left(), m.top() + (height() - m.top() - m.bottom() - kAvatar) / 2.0, kAvatar, kAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(FormStyle::accent(palette()));
    p.drawEllipse(circle);
    p.setFont(Appearance::font(20, QFont::DemiBold));
    p.setPen(FormStyle::onAccent(palette()));
    p.drawText(circle, Qt::AlignCenter, m_avatarText);
}
