#pragma once

#include "Models/CardKey.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <optional>
#include <utility>

// The buyer's form answers of one key being corrected: the edited answer per
// field key, the save (only the answers that differ from the stored ones,
// trimmed) and its error. It belongs to the key's detail, not to the sheet
// showing it: a save still running when the sheet closes finishes here and
// hands its key over through `saved`.
class CardFormEditModel : public QObject
{
    Q_OBJECT

public:
    using Choice = std::pair<QVariant, QString>;

    CardFormEditModel(const CardKey &card, QObject *parent = nullptr);
    ~CardFormEditModel() override;

    const QList<CardFormField> &fields() const { return m_fields; }
    const QString &code() const { return m_code; }

    QString value(const QString &key) const { return m_values.value(key); }
    void setValue(const QString &key, const QString &value);

    // A field is edited by choice when its type is exactly "select" and it
    // has options; then these are its choices ("未选择" first unless required).
    static bool isSelect(const CardFormField &field);
    static QList<Choice> choices(const CardFormField &field);
    static QString placeholder(const CardFormField &field);

    // The changes a save would send, in form order: key and trimmed answer.
    QList<std::pair<QString, QString>> changes() const;

    bool saving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }

    // Checks the required answers, then sends the changes (or none: the
    // editor simply closes). Ends with `finished` on success.
    QCoro::Task<void> save();

    // The sheet is gone: the model ends now, or after a save under way.
    void release();

Q_SIGNALS:
    void changed();
    // A save went through (or had nothing to send): the sheet closes.
    void finished();
    // The card-key system returned the updated key.
    void saved(const CardKey &card);

private:
    QString m_code;
    QList<CardFormField> m_fields;
    QHash<QString, QString> m_values;
    bool m_saving = false;
    bool m_released = false;
    std::optional<QString> m_error;
};
