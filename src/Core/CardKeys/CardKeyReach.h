#pragma once

#include <QObject>

// Tells who cares that the configured card-key system answered a request
// (whatever the answer's status): a list that failed because the system was
// away reloads then.
class CardKeyReach : public QObject
{
    Q_OBJECT

public:
    static CardKeyReach &shared();

    // Emits `answered` (the card-key client calls it).
    void noteAnswer() { Q_EMIT answered(); }

Q_SIGNALS:
    void answered();

private:
    using QObject::QObject;
};
