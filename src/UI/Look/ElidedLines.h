#pragma once

#include <QStringList>

class QFont;

// A text broken into at most `maxLines` lines of `width` pixels, the last
// one cut with an ellipsis when the text goes on (words kept whole where a
// line has room, CJK text broken between characters).
namespace ElidedLines {

QStringList lines(const QString &text, const QFont &font, int width, int maxLines);
// The lines joined by line breaks, ready for a plain-text label.
QString text(const QString &text, const QFont &font, int width, int maxLines);

} // namespace ElidedLines
