#pragma once

#include <QString>
#include <QWidget>

class ChatText;
class QPushButton;

// What the main window shows for an account that has its own chat window:
// "「title」已在独立窗口中打开", how to see other accounts, and the buttons
// "前往窗口" and "合并回主窗口".
class ChatDetachedNotice : public QWidget
{
    Q_OBJECT

public:
    explicit ChatDetachedNotice(QWidget *parent = nullptr);

    void setTitle(const QString &accountTitle);
    QString headline() const;
    QPushButton *focusButton() const { return m_focus; }
    QPushButton *mergeButton() const { return m_merge; }

Q_SIGNALS:
    void focusClicked();
    void mergeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChatText *m_headline;
    QPushButton *m_focus;
    QPushButton *m_merge;
};
