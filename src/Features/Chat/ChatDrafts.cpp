/*
 * Keeps one process-wide draft table, in which an empty text deletes its entry rather than storing
 * it.
 */
#include "Features/Chat/ChatDrafts.h"

ChatDrafts &ChatDrafts::shared()
{
    static ChatDrafts drafts;
    return drafts;
}

void ChatDrafts::setDraft(const QString &key, const QString &text)
{
    if (text.isEmpty())
        m_drafts.remove(key);
    else
        m_drafts.insert(key, text);
}
