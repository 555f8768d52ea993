#pragma once

#include "UI/Form/FormFieldWidth.h"

#include <QWidget>

class FormSwitch;
class FormText;

// A framed row, `width` wide where there is room (narrower in a narrow page): a medium title with an optional faint
// subtitle under it, and a switch at the trailing end. Only the switch reacts
// to clicks.
class FormSwitchRow : public QWidget
{
    Q_OBJECT

public:
    FormSwitchRow(const QString &title, const QString &subtitle, bool isOn, qreal width = 480,
                QWidget *parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QString title() const;
    FormSwitch *toggle() const { return m_switch; }
    FormText *titleText() const { return m_title; }
    // Null without a subtitle.
    FormText *subtitleText() const { return m_subtitle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user flipped the switch.
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    FormText *m_title;
    FormText *m_subtitle = nullptr;
    FormSwitch *m_switch;
    int m_width;
};
