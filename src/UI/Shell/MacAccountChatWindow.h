#pragma once

#include "UI/Pages/MacSection.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ChatStore;
class MacDetachedRail;
class QHBoxLayout;

// The content of a detached chat window: one seller account's chat outside
// the main window. A rail locked to the account (MacDetachedRail) beside the
// section it chose: the account's orders, its card keys, or (for every other
// section) its conversations. Once in its window it names the window
// "vm-chat-" + account id, titles it with the account's name and unread count
// ("name（n）") and registers it with MacChatWindows; when it goes, the
// registry forgets the window.
class MacAccountChatWindow : public QWidget
{
    Q_OBJECT

public:
    // Builds the screen of a section for the account; the window owns it.
    using SectionFactory = std::function<QWidget *(MacSection section, const QString &accountId, ChatStore *store)>;

    MacAccountChatWindow(const QString &accountId, ChatStore *store, QWidget *parent = nullptr);
    ~MacAccountChatWindow() override;

    QString accountId() const { return m_accountId; }
    MacSection section() const { return m_section; }
    void setSection(MacSection section);
    QWidget *screen() const { return m_screen; }
    MacDetachedRail *rail() const { return m_rail; }

    // The account's title (its id while the store does not list it),
    // followed by "（n）" while it has n ≥ 1 unread messages.
    QString title() const;
    static QString titleFor(const ChatStore *store, const QString &accountId);

    // Screens register here: orders, cardKeys and messages (which stands
    // for every other section; the account's MacChatView unless one is
    // registered). Without one the section's placeholder shows.
    static void setSectionFactory(MacSection section, SectionFactory factory);
    // The section whose screen shows for `section`.
    static MacSection shownSection(MacSection section);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void attachToWindow();
    void refreshTitle();

    QString m_accountId;
    QPointer<ChatStore> m_store;
    MacSection m_section = MacSection::messages;
    MacSection m_screenSection = MacSection::messages;
    bool m_hasScreen = false;
    MacDetachedRail *m_rail = nullptr;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_screen = nullptr;
    QPointer<QWidget> m_window;
    QString m_title;
};
