#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

// The value a screen or view model sets to report an outcome in a modal
// alert: a title, a message and what happened. Every value has a fresh
// identity, so two alerts with the same texts are two alerts. A screen acts
// on `outcome` (a page that closes once saved looks for Saved), never on the
// title's text. UI/Look/ResultAlertBox presents it.
struct ResultAlert {
    enum class Outcome {
        Notice, // a hint or a refused input: nothing was sent
        Saved,  // a save went through
        Failed, // a load, save or other request failed
    };

    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    Outcome outcome = Outcome::Notice;

    ResultAlert() = default;
    ResultAlert(const QString &title, const QString &message, Outcome outcome = Outcome::Notice)
        : title(title)
        , message(message)
        , outcome(outcome)
    {
    }

    bool operator==(const ResultAlert &other) const { return id == other.id; }
};

Q_DECLARE_METATYPE(ResultAlert)
