#pragma once

#include <QAbstractButton>
#include <QString>

// A borderless icon button of the order pane (copy, refresh): the symbol at
// its size in the tertiary or secondary colour, taken from the palette when
// painted. A ring shows keyboard focus.
class OrderIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Tone { Secondary, Tertiary };

    OrderIconButton(const QString &symbol, qreal size, Tone tone, const QString &help, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    qreal m_size;
    Tone m_tone;
    bool m_hover = false;
};
