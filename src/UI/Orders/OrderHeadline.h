#pragma once

#include "Features/Orders/OrderPageText.h"

#include <QWidget>

class QLabel;

// The status header of the order page: the headline's title (24 px bold,
// wrapping), its subtitle (14 px in the headline's colour) when there is
// one, and on the right the headline's symbol at 46 px, its shape a gradient
// of its colour and its inner marks white.
class OrderHeadline : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIcon = 46;

    explicit OrderHeadline(const OrderPageText::Headline &headline, QWidget *parent = nullptr);

    const OrderPageText::Headline &headline() const { return m_headline; }
    QLabel *titleLabel() const { return m_title; }
    // Null when the headline has no subtitle.
    QLabel *subLabel() const { return m_sub; }
    QLabel *iconLabel() const { return m_icon; }
    // The drawing shown for a headline's symbol: the symbol itself where the
    // application draws it, else a near one of its own.
    static QString drawnSymbol(const QString &icon);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    OrderPageText::Headline m_headline;
    QLabel *m_title;
    QLabel *m_sub = nullptr;
    QLabel *m_icon;
};
