#pragma once

#include <QAbstractButton>

class Spinner;

// "与买家对话": the accent text with the conversation symbol on a faint
// accent face, 30 high; while the chat is being opened a small spinner
// stands in place of the symbol and the button is disabled.
class OrderContactButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OrderContactButton(QWidget *parent = nullptr);

    void setOpening(bool opening);
    bool isOpening() const { return m_opening; }
    Spinner *spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_opening = false;
    Spinner *m_spinner;
};
