#include "UI/Look/WrappingLabel.h"

#include <QFontMetrics>

#include <algorithm>

WrappingLabel::WrappingLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

QSize WrappingLabel::sizeHint() const
{
    const QSize guessed = QLabel::sizeHint();
    if (text().isEmpty())
        return guessed;
    int widest = 0;
    const QFontMetrics metrics = fontMetrics();
    for (const QString &line : text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    const int width = widest + margins.left() + margins.right() + 2 * margin() + 1;
    if (width <= guessed.width())
        return guessed;
    return {width, heightForWidth(width)};
}

#include "moc_WrappingLabel.cpp"
