#pragma once

#include "UI/Look/ChipRow.h"

class CardKeysViewModel;

// The filter chips under the card-key search box: the six status chips with
// their counts ("全部 12"), then "VPN 在线" (green while on). One line; a
// narrow column scrolls it sideways. Left and Right move the keyboard focus,
// Space or Return picks.
class CardKeyChips : public ChipRow
{
    Q_OBJECT

public:
    explicit CardKeyChips(CardKeysViewModel *vm, QWidget *parent = nullptr);

    int count() const override; // the status chips and the VPN chip
    QString chipText(int i) const override;
    bool isActive(int i) const;

    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

Q_SIGNALS:
    // A status chip (index into the filters) or the VPN chip (-1) was picked.
    void statusPicked(int index);
    void vpnPicked();

protected:
    ChipLook chipLook(int i, const QPalette &pal) const override;
    void pick(int i) override;

private:
    CardKeysViewModel *m_vm;
};
