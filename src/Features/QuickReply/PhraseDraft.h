#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The phrase open in the manager's editor: a copy of a stored phrase (with
// its id) or a new one (without), as the operator types it.
struct PhraseDraft
{
    std::optional<qint64> phraseId;
    QString title;
    QString content;
    QString category;
    qint64 sortOrder = 0;

    friend bool operator==(const PhraseDraft &, const PhraseDraft &) = default;
};
