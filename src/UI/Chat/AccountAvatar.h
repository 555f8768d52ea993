#pragma once

#include "Models/Chat.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ChatStore;
class QPainter;

// A seller account's avatar: a circle of `size` with the first character of
// the account's title, and a connection dot at the bottom-trailing edge
// coloured by the account's status level (green online, orange connecting,
// red failing or disabled, gray switched off). Without an account it shows the
// "person.crop.circle.fill" symbol. A picture that could not be loaded is
// asked for again whenever the avatar is shown again.
class AccountAvatar : public QWidget
{
    Q_OBJECT

public:
    AccountAvatar(ChatStore *store, int size, QWidget *parent = nullptr);

    void setAccount(std::optional<ChatAccount> account);
    const std::optional<ChatAccount> &account() const { return m_account; }
    int avatarSize() const { return m_size; }

    // The dot colour for a status level (0…4).
    static QColor levelColor(int level, const QWidget *widget);
    // Draws the avatar face into `circle` (for buttons that draw it themselves).
    static void paint(QPainter &p, const QRectF &circle, const std::optional<ChatAccount> &account,
                      const ChatStore *store, const QWidget *widget);
    // Starts loading the account's picture when the image store has it not
    // in memory (a running download is joined); returns the picture's cache
    // key (empty when the account has no picture).
    static QString loadPicture(const ChatStore *store, const std::optional<ChatAccount> &account);

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Asks the image store for the account's picture when it is not in memory.
    void requestPicture();

    QPointer<ChatStore> m_store;
    QString m_pictureKey;
    int m_size;
    std::optional<ChatAccount> m_account;
};
