#pragma once

#include "Models/Chat.h"

#include <QAbstractButton>
#include <QPointer>

class ChatStore;
class AccountAvatar;
class ChatSymbol;
class ChatText;
class Tag;
class UnreadPill;
class QToolButton;

// One account of the account switcher: the avatar with its status dot, the
// title and a subtitle coloured by the status level, the unread pill, the
// "独立窗口" tag of an account in its own window (else, while hovered, the
// button that opens one), and a check mark for the current account or the
// account's shortcut hint. The whole row is one button.
class AccountSwitchRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kRadius = 10;

    AccountSwitchRow(ChatStore *store, const ChatAccount &account, int index, QWidget *parent = nullptr);

    // Re-reads everything it shows from the store and the window registry.
    void refresh(const ChatAccount &account, int index, bool selected);

    const ChatAccount &account() const { return m_account; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hover; }
    QString subtitle() const;
    QColor subtitleColor() const;
    QString trailingHint() const;
    bool showsCheckmark() const;
    bool showsWindowTag() const;
    QToolButton *detachButton() const { return m_detach; }
    UnreadPill *pill() const { return m_pill; }
    AccountAvatar *avatar() const { return m_avatar; }

    // The subtitle colour of a status level (0…4; other levels as 3).
    static QColor levelColor(int level, const QPalette &pal);

Q_SIGNALS:
    void detachClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshMarker();

    QPointer<ChatStore> m_store;
    ChatAccount m_account;
    int m_index = 0;
    bool m_selected = false;
    bool m_hover = false;
    int m_level = 0;
    AccountAvatar *m_avatar;
    ChatText *m_title;
    ChatText *m_subtitle;
    UnreadPill *m_pill;
    Tag *m_windowTag;
    QToolButton *m_detach;
    ChatSymbol *m_check;
    ChatText *m_hint;
};
