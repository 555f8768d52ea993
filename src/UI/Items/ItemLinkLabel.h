#pragma once

#include <QWidget>

// The label of the item detail's editor links: the text (13.5 pt medium) 20
// px in from either side, 32 px high, on the text background in a rounded
// box with a faint border.
class ItemLinkLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ItemLinkLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
