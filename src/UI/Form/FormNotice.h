#pragma once

#include "UI/Form/FormFieldWidth.h"

#include <QColor>
#include <QWidget>

// A tinted explanatory box among form rows: a symbol in the tint and a
// wrapping text, on the tint at 8 %. `width` wide where there is room, narrower in a narrow
// page; grows in height as its text wraps.
class FormNotice : public QWidget
{
    Q_OBJECT

public:
    FormNotice(const QString &text, const QString &icon, const QColor &tint, qreal width,
             QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Its height follows the width it is given: the text wraps onto more lines.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;

private:
    QRectF textRect(int width) const;
    QString m_text;
    QString m_icon;
    QColor m_tint;
    int m_width;
};
