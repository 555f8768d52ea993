#pragma once

#include <QColor>
#include <QWidget>

// A tinted explanatory box among form rows: a symbol in the tint and a
// wrapping text, on the tint at 8 %. Exactly `width` wide; grows in height.
class FormNotice : public QWidget
{
    Q_OBJECT

public:
    FormNotice(const QString &text, const QString &icon, const QColor &tint, qreal width,
             QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;

private:
    QRectF textRect() const;
    QString m_text;
    QString m_icon;
    QColor m_tint;
    int m_width;
};
