#pragma once

#include "Features/Orders/OrderDetailText.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class OrderIconButton;
class QLabel;
class QWidget;

// The small building blocks every tab of the order pane is made of: the
// copy button, the grid of labelled values, a header fact column, plain
// labels and the symbol-and-text tile of an empty state.
namespace OrderPaneParts {

// "doc.on.doc" at 11.5 in the tertiary colour, help "复制": puts `text` on
// the clipboard and confirms with the toast "已复制".
OrderIconButton *copyButton(const QString &text, QWidget *parent);
// The labelled values in adaptive columns (at least 260 wide, 24 apart,
// rows 12 apart).
QWidget *grid(const QList<OrderDetailText::Field> &fields, QWidget *parent);
// One header fact: the label (12, secondary) over its content, 7 apart.
QWidget *stat(const QString &label, QWidget *content, QWidget *parent);
// A label of outside text: plain text, never markup.
QLabel *text(const QString &text, qreal size, QWidget *parent, QFont::Weight weight = QFont::Normal);

} // namespace OrderPaneParts
