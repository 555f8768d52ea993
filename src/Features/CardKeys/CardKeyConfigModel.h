#pragma once

#include "Models/CardKeyOptions.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The state of the card-key system's settings sheet: the domain and the
// communication key being edited (read from the stores when it is made),
// the connection test and its outcome line.
//
// The test sends the typed pair with its one request and stores nothing:
// the saved configuration stays in force for every other screen while it
// runs, and closing the sheet (or quitting) in the middle loses nothing.
class CardKeyConfigModel : public QObject
{
    Q_OBJECT

public:
    explicit CardKeyConfigModel(QObject *parent = nullptr);

    const QString &domain() const { return m_domain; }
    void setDomain(const QString &domain);
    const QString &key() const { return m_key; }
    void setKey(const QString &key);

    // A domain (blanks and tabs cut) and a key (as typed) are both there.
    bool canSubmit() const;
    // The typed domain is plain http to a host that is neither loopback nor
    // on a private network: the key would travel unencrypted.
    bool sendsKeyInClear() const;
    // A configuration is stored now (the "清除" row shows).
    bool isStored() const;

    bool isTesting() const { return m_testing; }
    const std::optional<QString> &message() const { return m_message; }
    bool isOk() const { return m_ok; }

    // Stores the typed values (domain normalised, key trimmed; an empty key
    // removes the stored one).
    void save();
    // Empties the stored domain and removes the key.
    void clear();
    // "共 48 张（未兑换 36 · 使用中 4 · 已使用 3 · 已冻结 3 · 已过期 2）": every
    // state with keys, so the parts add up to the total.
    static QString statsText(const CardKeyStats &stats);
    // Tries the typed values with the first page of the list.
    QCoro::Task<void> test();

Q_SIGNALS:
    void changed();

private:
    QString m_domain;
    QString m_key;
    bool m_testing = false;
    std::optional<QString> m_message;
    bool m_ok = false;
};
