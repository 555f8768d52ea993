#include "UI/CardKeys/CardKeyChips.h"

#include "Features/CardKeys/CardKeysViewModel.h"
#include "Models/NamedColor.h"
#include "UI/Look/MFStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardKeyChipGap = 6;
constexpr int kCardKeyChipPadH = 10;
constexpr int kCardKeyChipHeight = 24;
constexpr int kCardKeyChipInsetH = 12;
constexpr int kCardKeyChipInsetV = 4;

QFont cardKeyChipFont()
{
    return MFStyle::font(12);
}

} // namespace

CardKeyChips::CardKeyChips(CardKeysViewModel *vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(vm)
{
    setObjectName(u"cardKeyChips"_s);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(u"卡密筛选"_s);
    MFStyle::trackKeyboardFocus();
    connect(vm, &CardKeysViewModel::changed, this, [this] {
        // New counts change the chips' widths; the strip around measures again.
        updateGeometry();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        update();
    });
}

int CardKeyChips::count() const
{
    return int(CardKeysViewModel::filters().size()) + 1;
}

QString CardKeyChips::chipText(int i) const
{
    const auto &filters = CardKeysViewModel::filters();
    if (i < filters.size())
        return filters.at(i).label + u' ' + QString::number(m_vm->filterCount(i));
    return u"VPN 在线"_s;
}

bool CardKeyChips::isActive(int i) const
{
    if (i < CardKeysViewModel::filters().size())
        return m_vm->isFilterActive(i);
    return m_vm->isVPNFilterActive();
}

QRect CardKeyChips::chipRect(int i) const
{
    const QFontMetrics fm(cardKeyChipFont());
    int x = kCardKeyChipInsetH;
    for (int k = 0; k < i; ++k)
        x += fm.horizontalAdvance(chipText(k)) + 2 * kCardKeyChipPadH + kCardKeyChipGap;
    return QRect(x, kCardKeyChipInsetV, fm.horizontalAdvance(chipText(i)) + 2 * kCardKeyChipPadH, kCardKeyChipHeight);
}

QSize CardKeyChips::sizeHint() const
{
    const QRect last = chipRect(count() - 1);
    return QSize(last.right() + 1 + kCardKeyChipInsetH, kCardKeyChipHeight + 2 * kCardKeyChipInsetV);
}

void CardKeyChips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    p.setFont(cardKeyChipFont());
    const int vpnChip = count() - 1;
    for (int i = 0; i < count(); ++i) {
        const QRectF r = chipRect(i);
        const bool on = isActive(i);
        const qreal radius = r.height() / 2;
        if (on)
            MFStyle::fillRounded(p, r, radius, i == vpnChip ? NamedColor::green() : MFStyle::accent(pal));
        else
            MFStyle::fillRounded(p, r, radius, MFStyle::primary(pal, 0.06));
        p.setPen(on ? QColor(Qt::white) : MFStyle::primary(pal));
        p.drawText(r, Qt::AlignCenter, chipText(i));
        if (i == m_focus && hasFocus() && MFStyle::showsFocus(this))
            MFStyle::focusRing(p, r, radius, pal);
    }
}

void CardKeyChips::pick(int i)
{
    m_focus = i;
    if (i == count() - 1)
        Q_EMIT vpnPicked();
    else
        Q_EMIT statusPicked(i);
    update();
}

void CardKeyChips::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < count(); ++i) {
        if (chipRect(i).contains(event->position().toPoint())) {
            pick(i);
            return;
        }
    }
}

void CardKeyChips::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        m_focus = std::max(0, m_focus - 1);
        update();
        return;
    case Qt::Key_Right:
        m_focus = std::min(count() - 1, m_focus + 1);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick(m_focus);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CardKeyChips::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CardKeyChips::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
