#pragma once

#include <QHash>
#include <QString>

// The unsent composer text of every conversation, for the life of the
// process (never written to disk, never cleared at logout). Keyed by the
// account id, "|" and the conversation id. The chat coordinator hands the
// rooms this one instance.
class ChatDrafts
{
public:
    static ChatDrafts &shared();

    static QString key(const QString &accountId, const QString &cid) { return accountId + u'|' + cid; }

    // The draft, or empty when there is none.
    QString draft(const QString &key) const { return m_drafts.value(key); }
    bool contains(const QString &key) const { return m_drafts.contains(key); }
    // An empty text removes the draft; whitespace is kept as a draft.
    void setDraft(const QString &key, const QString &text);

private:
    QHash<QString, QString> m_drafts;
};
