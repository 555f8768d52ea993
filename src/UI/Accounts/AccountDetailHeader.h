#pragma once

#include <QWidget>

struct Account;
class FormButton;
class Tag;
class QLabel;
class QToolButton;

// The head of an account's detail page: the avatar (the first character of
// the display name on the accent), the name with its online and disabled
// tags, the account id (selectable), the refresh button and the page's
// "保存" (Ctrl+S), shown only where the tab has something to save.
class AccountDetailHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAvatar = 48;

    explicit AccountDetailHeader(QWidget *parent = nullptr);

    void setAccount(const Account &account);
    // The character the avatar shows.
    QString avatarText() const { return m_avatarText; }
    QString nameText() const;
    QString idText() const;
    Tag *onlineTag() const { return m_online; }
    Tag *disabledTag() const { return m_disabled; }
    QToolButton *refreshButton() const { return m_refresh; }
    FormButton *saveButton() const { return m_save; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshColors();

    QString m_avatarText;
    QLabel *m_name;
    Tag *m_online;
    Tag *m_disabled;
    QLabel *m_id;
    QToolButton *m_refresh;
    FormButton *m_save;
    bool m_isOnline = false;
};
