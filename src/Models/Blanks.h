#pragma once

#include <QString>

// How forms and searches trim what the operator typed: spaces and tabs at the
// ends go, a line break stays unless asked for.
namespace Blanks {

// Spaces and tabs removed at both ends; line breaks stay.
QString trimmed(const QString &text);
// Spaces, tabs and line breaks removed at both ends.
QString trimmedWithBreaks(const QString &text);

} // namespace Blanks
