#pragma once

#include <functional>

class Spinner;
class QAbstractItemModel;
class QAbstractScrollArea;
class QStyleOptionViewItem;
class QListView;
class QObject;
class QVBoxLayout;
class QWidget;

// The pieces every list that loads page by page shares: the list's settings,
// the spinner row under it while the next page loads, and the watch that asks
// for the next page once the last row comes into view.
namespace ListPaging {

// No frame, one selected row, no horizontal scroll bar, scrolling by pixel,
// rows laid out again on a resize, and the screen's background behind them.
void prepareList(QListView *list);

// Adds the row of the small spinner (hidden or shown by the screen) to
// `column`, with `top` and `bottom` space around it.
Spinner *addMoreSpinner(QVBoxLayout *column, QWidget *parent, int top, int bottom);

// The list's last row when it shows in the viewport, else -1.
int lastRowInView(const QListView *list);

// A reset of `model` replaces every row with a first page, of a new query or
// of the same one: `area` then starts at its first row.
void topOnReset(QAbstractScrollArea *area, QAbstractItemModel *model);

// Every list load `owner` holds (as children) that lands rows of another
// query puts `area` back at its first row: for lists whose rows are not a
// model's.
void topOnFreshRows(QAbstractScrollArea *area, QObject *owner);

// Runs `check` whenever the list scrolls, and once the event loop is free
// after its model resets or gains rows (a page that leaves its last row on
// screen asks for the next one). Call after the list has its model. A reset
// puts the list back at its first row (topOnReset).
void watchLastRow(QListView *list, QObject *context, std::function<void()> check);

// The width a row of a list with rows of varying height is laid out at: the
// option's, else the viewport's of `view` (may be null), else 560.
int rowWidth(const QStyleOptionViewItem &option, const QAbstractScrollArea *view);

} // namespace ListPaging
