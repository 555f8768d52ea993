#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// The order number of the order card, on one line and never cut: at 14 px
// while it fits, smaller down to 70 % of that when the row is narrow, and
// below that elided in the middle (its start and end stay). The whole number
// is its tooltip and accessible name; "复制" beside it copies it whole.
class OrderNumberLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kFontSize = 14;
    static constexpr qreal kSmallestScale = 0.7;

    explicit OrderNumberLabel(const QString &number, QWidget *parent = nullptr);

    QString number() const { return m_number; }
    void setColor(const QColor &color);

    // What is drawn at the current width, and in which font.
    QFont shownFont() const;
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The number as it fits the width in `font`: whole, or cut in the middle.
    QString textIn(const QFont &font) const;

    QString m_number;
    QColor m_color;
};
