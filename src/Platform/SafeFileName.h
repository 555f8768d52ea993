#pragma once

#include <QString>

namespace SafeFileName {

// A name from outside (a title, a folder name) made safe to suggest as a file
// name: no "/" or "\" (which would pick another folder), no control
// characters, and no leading dots (a hidden file, or "..").
QString stem(const QString &name);

} // namespace SafeFileName
