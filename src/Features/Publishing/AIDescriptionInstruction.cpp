/*
 * Keeps one process-wide instruction text mirrored in QSettings. The constructor loads it, setText
 * writes it through and reload reads it again; each emits changed only when the text actually
 * differs.
 */
#include "Features/Publishing/AIDescriptionInstruction.h"

#include <QSettings>

AIDescriptionInstruction &AIDescriptionInstruction::shared()
{
    // Allocated once and never deleted, so the instance lasts until the process ends.
    static AIDescriptionInstruction *instance = new AIDescriptionInstruction;
    return *instance;
}

AIDescriptionInstruction::AIDescriptionInstruction()
{
    m_text = QSettings().value(kSettingsKey).toString();
}

void AIDescriptionInstruction::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    QSettings().setValue(kSettingsKey, text);
    Q_EMIT changed(m_text);
}

void AIDescriptionInstruction::reload()
{
    const QString stored = QSettings().value(kSettingsKey).toString();
    if (stored == m_text)
        return;
    m_text = stored;
    Q_EMIT changed(m_text);
}
