#pragma once

#include "UI/Pages/Section.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ChatStore;
class DetachedRail;
class QHBoxLayout;

// The content of a detached chat window: one seller account's chat outside
// the main window. A rail locked to the account (DetachedRail) beside the
// section it chose: the account's orders, its card keys, or (for every other
// section) its conversations. Once in its window it names the window
// "vm-chat-" + account id, titles it with the account's name and unread count
// ("name（n）") and registers it with ChatWindows; when it goes, the
// registry forgets the window.
class AccountChatWindow : public QWidget
{
    Q_OBJECT

public:
    // Builds the screen of a section for the account; the window owns it.
    using SectionFactory = std::function<QWidget *(Section section, const QString &accountId, ChatStore *store)>;

    AccountChatWindow(const QString &accountId, ChatStore *store, QWidget *parent = nullptr);
    ~AccountChatWindow() override;

    QString accountId() const { return m_accountId; }
    Section section() const { return m_section; }
    void setSection(Section section);
    QWidget *screen() const { return m_screen; }
    DetachedRail *rail() const { return m_rail; }

    // The account's title (its id while the store does not list it),
    // followed by "（n）" while it has n ≥ 1 unread messages.
    QString title() const;
    static QString titleFor(const ChatStore *store, const QString &accountId);

    // Screens register here: orders, cardKeys and messages (which stands
    // for every other section; the account's ChatScreen unless one is
    // registered). Without one the section's placeholder shows.
    static void setSectionFactory(Section section, SectionFactory factory);
    // The section whose screen shows for `section`.
    static Section shownSection(Section section);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void attachToWindow();
    void refreshTitle();

    QString m_accountId;
    QPointer<ChatStore> m_store;
    Section m_section = Section::messages;
    Section m_screenSection = Section::messages;
    bool m_hasScreen = false;
    DetachedRail *m_rail = nullptr;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_screen = nullptr;
    QPointer<QWidget> m_window;
    QString m_title;
};
