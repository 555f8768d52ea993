#pragma once

#include "UI/Pages/Section.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class ChatStore;
class AccountAvatar;
class RailItem;
class QLabel;

// The narrow rail of a detached chat window, locked to one seller account:
// the account's avatar and name, tiles for its messages (with its unread
// count), orders and card keys, and at the bottom "主窗口" (bring the main
// window forward) and "合并" (close this window, back into the main window).
// While the store does not list the account (its list reloading), the rail
// shows an empty name and the avatar without an account; the tiles still work.
class DetachedRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 78;

    DetachedRail(const QString &accountId, ChatStore *store, QWidget *parent = nullptr);

    QString accountId() const { return m_accountId; }
    Section section() const { return m_section; }
    // Highlights the tile of `section` (the window's own section).
    void setSection(Section section);

    // The three sections of the rail, in order.
    static const QList<Section> &sections();

    RailItem *tile(Section section) const { return m_tiles.value(section.position()); }
    RailItem *mainWindowButton() const { return m_main; }
    RailItem *mergeButton() const { return m_merge; }
    AccountAvatar *avatar() const { return m_avatar; }
    QLabel *titleLabel() const { return m_title; }

Q_SIGNALS:
    // A tile was clicked; for messages also when it is already current.
    void sectionChosen(Section section);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void applyColors();
    void choose(Section section);

    QString m_accountId;
    QPointer<ChatStore> m_store;
    Section m_section = Section::messages;
    AccountAvatar *m_avatar = nullptr;
    QLabel *m_title = nullptr;
    QHash<int, RailItem *> m_tiles;
    RailItem *m_main = nullptr;
    RailItem *m_merge = nullptr;
};
