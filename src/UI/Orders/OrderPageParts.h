#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// Small pieces of the order page's cards: plain-text labels, the borderless
// "复制" button, the orange outline tag and the short vertical divider.
namespace OrderPageParts {

// A label of outside text: plain text, never markup; no colour of its own
// unless given.
QLabel *label(const QString &text, qreal size, QWidget *parent, QFont::Weight weight = QFont::Normal,
              const QColor &color = {});
// "复制" (14 px, medium, accent): puts `text` on the clipboard and shows the
// toast `toast`.
QToolButton *copyButton(const QString &text, const QString &toast, QWidget *parent);
// The text in 12 px orange, 6 × 2 px in an orange outline (70 %) of radius 4.
QLabel *outlineTag(const QString &text, QWidget *parent);
// A vertical line 14 px high.
QWidget *shortDivider(QWidget *parent);

} // namespace OrderPageParts
