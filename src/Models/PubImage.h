#pragma once

#include <QString>
#include <QUuid>

// One picture of a product edit form: its identity in the list, the address
// shown and the server path the form sends when it saves.
struct PubImage
{
    QUuid id = QUuid::createUuid();
    QString url;
    QString path;

    friend bool operator==(const PubImage &, const PubImage &) = default;
};
