#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class ChatText;

// The top row of the main window's conversation column: with fewer than two
// accounts the current account's title, else the two-way switch between the
// current account ("当前账号" when none) and "全部账号"; then, while there is
// a current account, the split button that moves the account into a window
// of its own.
class ChatModeHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ChatModeHeader(QWidget *parent = nullptr);

    // What the header shows.
    void setState(qsizetype accountCount, const QString &currentTitle, bool hasCurrent, bool merged);

    QAbstractButton *accountSegment() const { return m_account; }
    QAbstractButton *allSegment() const { return m_all; }
    QAbstractButton *splitButton() const { return m_split; }
    ChatText *title() const { return m_title; }
    QWidget *modeSwitch() const { return m_switch; }

Q_SIGNALS:
    void mergedChosen(bool merged);
    void splitClicked();

private:
    ChatText *m_title;
    QWidget *m_switch;
    QAbstractButton *m_account;
    QAbstractButton *m_all;
    QAbstractButton *m_split;
};
