#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class FakeServer;

// The five readers of files the operator picks, drops or pastes, each behind
// one shape so a table test drives them alike: the image fields of the item,
// material and publish forms, the composer's text field (paste or drop), the
// chat room's picture files (chooser or drop), the quick-image upload and the
// picture of an account's settings page.
namespace PickedReaderProbes {

class Probe
{
public:
    virtual ~Probe() = default;
    // Hands the file to the reader as the operator's pick, drop or paste does.
    virtual void start(const QString &path) = 0;
    // The reader is done with the file (sent, or refused and shown).
    virtual bool finished() const = 0;
    // What the operator is shown about a file left out (empty: nothing).
    virtual QString shown() const = 0;
    // What reached the place the reader sends to: the fake server's request
    // bodies, or the pictures handed to the composer.
    virtual QList<QByteArray> sent() const = 0;
    // The largest file the reader reads.
    virtual qint64 bound() const = 0;
};

QStringList names();
std::unique_ptr<Probe> make(const QString &name, FakeServer &server);
// The fake server's answers to every upload the readers make.
void route(FakeServer &server);

} // namespace PickedReaderProbes
