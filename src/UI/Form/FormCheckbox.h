#pragma once

#include <QAbstractButton>

// A square 16-point check box with an optional title; a click anywhere on
// the box, the gap or the title flips it.
class FormCheckbox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FormCheckbox(const QString &title = {}, bool isOn = false, QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
    // The title as written (text() holds it with "&" doubled).
    QString title() const { return m_title; }
    void setOn(bool on) { setChecked(on); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QString m_title;
};
