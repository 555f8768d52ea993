#pragma once

#include <QWidget>

class MFSwitch;
class MFText;

// A framed row, exactly `width` wide: a medium title with an optional faint
// subtitle under it, and a switch at the trailing end. Only the switch reacts
// to clicks.
class MFSwitchRow : public QWidget
{
    Q_OBJECT

public:
    MFSwitchRow(const QString &title, const QString &subtitle, bool isOn, qreal width = 480,
                QWidget *parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    QString title() const;
    MFSwitch *toggle() const { return m_switch; }
    MFText *titleText() const { return m_title; }
    // Null without a subtitle.
    MFText *subtitleText() const { return m_subtitle; }

Q_SIGNALS:
    // The user flipped the switch.
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    MFText *m_title;
    MFText *m_subtitle = nullptr;
    MFSwitch *m_switch;
};
