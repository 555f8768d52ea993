/*
 * Presents the view model's filters as chips, followed by one extra VPN chip at the last index.
 * Text and active state are read from the view model on every call, and picks are emitted as
 * signals for other code to apply.
 */
#include "UI/CardKeys/CardKeyChips.h"

#include "Features/CardKeys/CardKeysViewModel.h"
#include "Models/NamedColor.h"
#include "UI/Look/FormStyle.h"

#include <QCoreApplication>
#include <QEvent>

using namespace Qt::StringLiterals;

CardKeyChips::CardKeyChips(CardKeysViewModel *vm, QWidget *parent)
    : ChipRow({.gap = 6, .padH = 10, .height = 24, .insetH = 12, .insetV = 4, .fontPx = 12}, parent)
    , m_vm(vm)
{
    setObjectName(u"cardKeyChips"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(u"卡密筛选"_s);
    connect(vm, &CardKeysViewModel::changed, this, [this] {
        // New counts change the chips' widths; the strip around measures again.
        updateGeometry();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        update();
    });
}

int CardKeyChips::count() const
{
    // The count is one more than the number of filters; for example, six filters give seven chips,
    // the seventh being VPN.
    return int(CardKeysViewModel::filters().size()) + 1;
}

QString CardKeyChips::chipText(int i) const
{
    const auto &filters = CardKeysViewModel::filters();
    if (i < filters.size()) {
        // A count no live answer gave yet reads as unknown, never as 0.
        const std::optional<qint64> n = m_vm->filterCount(i);
        return filters.at(i).label + u' ' + (n ? QString::number(*n) : u"–"_s);
    }
    return u"VPN 在线"_s;
}

bool CardKeyChips::isActive(int i) const
{
    if (i < CardKeysViewModel::filters().size())
        return m_vm->isFilterActive(i);
    return m_vm->isVPNFilterActive();
}

ChipRow::ChipLook CardKeyChips::chipLook(int i, const QPalette &pal) const
{
    // Inactive chips share a faint primary fill with primary text; active chips are white on the
    // accent color, or white on green for the VPN chip.
    if (!isActive(i))
        return {FormStyle::primary(pal, 0.06), FormStyle::primary(pal)};
    return {i == count() - 1 ? NamedColor::green() : FormStyle::accent(pal), QColor(Qt::white)};
}

void CardKeyChips::pick(int i)
{
    // The last index emits vpnPicked; every other index is forwarded as a filter index.
    if (i == count() - 1)
        Q_EMIT vpnPicked();
    else
        Q_EMIT statusPicked(i);
}
