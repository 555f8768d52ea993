#pragma once

#include <QObject>
#include <QString>

// The operator's instruction for AI-written product descriptions, one for
// the whole application: kept in the settings under "ai_desc_instruction",
// written at every change, so every open form shows the same text and it
// survives a restart.
class AIDescriptionInstruction : public QObject
{
    Q_OBJECT

public:
    static inline const QString kSettingsKey = QStringLiteral("ai_desc_instruction");

    static AIDescriptionInstruction &shared();

    QString text() const { return m_text; }
    // Stores the text; `changed` follows only when it differs.
    void setText(const QString &text);
    // Reads the settings again (after they were changed outside).
    void reload();

Q_SIGNALS:
    void changed(const QString &text);

private:
    AIDescriptionInstruction();

    QString m_text;
};
