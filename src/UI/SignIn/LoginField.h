#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// One input row of the sign-in screen, 48 px high: a symbol (15 px, secondary
// colour, 22 px column) and a borderless field (15 px), on the primary colour
// at 5.5 % in a rounded rectangle (radius 12) with a 2 px #FFC21A border while
// the field has the focus and a thin separator border otherwise.
class LoginField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static constexpr qreal kRadius = 12;

    LoginField(const QString &symbol, const QString &placeholder, bool secure, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_symbol;
    QLineEdit *m_edit;
};
