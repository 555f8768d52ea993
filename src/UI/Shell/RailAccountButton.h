#pragma once

#include "Models/Chat.h"

#include <QAbstractButton>
#include <QPointer>

#include <optional>

class ChatStore;

// The rail's current-account button: the account's avatar at 40 px and, while
// other accounts have unread messages, a red dot (10 px, white 1.5 px ring at
// 90 %) on the avatar's top-trailing corner, shifted 2 px right and 2 px up.
// It loads the account's picture itself, and again whenever it is shown
// again after a load that failed.
class RailAccountButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kAvatarSize = 40;

    explicit RailAccountButton(ChatStore *store, QWidget *parent = nullptr);

    void setAccount(std::optional<ChatAccount> account);
    const std::optional<ChatAccount> &account() const { return m_account; }
    void setShowsDot(bool on);
    bool showsDot() const { return m_dot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRectF avatarRect() const;
    void loadPicture();

    QPointer<ChatStore> m_store;
    std::optional<ChatAccount> m_account;
    QString m_pictureKey;
    bool m_dot = false;
};
