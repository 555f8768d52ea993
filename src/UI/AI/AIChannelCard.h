#pragma once

#include "Core/Services/AIServices.h"

#include <QWidget>

class FormSwitch;
class Spinner;
class Tag;
class QLabel;

// One channel on the channel list: name with its tags (默认对话, 默认素材,
// 已停用), a spinner while its switch is saved, the enable switch, the
// provider and address, the models and the number of accounts using it.
// A click (or Return / Space while focused) outside the switch opens it.
class AIChannelCard : public QWidget
{
    Q_OBJECT

public:
    explicit AIChannelCard(QWidget *parent = nullptr);

    void setChannel(const API::AIChannel &channel, bool busy);
    const API::AIChannel &channel() const { return m_channel; }

    FormSwitch *enableSwitch() const { return m_switch; }
    Spinner *spinner() const { return m_spinner; }
    // The tags shown, in order.
    QStringList tagTexts() const;
    QString addressText() const;
    // The model items shown ("对话 qwen-plus", ...), in order.
    QStringList modelTexts() const;
    QString accountsText() const;

Q_SIGNALS:
    void openRequested();
    // The user turned the switch; the card keeps showing the loaded value.
    void toggleRequested(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();
    void elideAddress();

    API::AIChannel m_channel;
    QLabel *m_name;
    Tag *m_tags[3];
    Spinner *m_spinner;
    FormSwitch *m_switch;
    QLabel *m_address;
    QLabel *m_infoLabels[3];
    QLabel *m_infoValues[3];
    QLabel *m_accounts;
};
