#pragma once

#include <QWidget>

class CardKeysViewModel;

// The filter chips under the card-key search box: the six status chips with
// their counts ("全部 12"), then "VPN 在线" (green while on). One line; a
// narrow column scrolls it sideways. Left and Right move the keyboard focus,
// Space or Return picks.
class CardKeyChips : public QWidget
{
    Q_OBJECT

public:
    explicit CardKeyChips(CardKeysViewModel *vm, QWidget *parent = nullptr);

    int count() const; // the status chips and the VPN chip
    QString chipText(int i) const;
    bool isActive(int i) const;
    QRect chipRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

Q_SIGNALS:
    // A status chip (index into the filters) or the VPN chip (-1) was picked.
    void statusPicked(int index);
    void vpnPicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void pick(int i);

    CardKeysViewModel *m_vm;
    int m_focus = 0;
};
