#pragma once

#include <QString>

class QObject;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SearchBox;
class TitleBar;

// The head every narrow list page (agents, delivery cards, materials) builds
// the same way.
namespace NarrowListPage {

// Names `page` and lays it out as one column without margins or spacing;
// the gentle retry of the list loads `owner` holds runs while the page is on
// screen.
QVBoxLayout *begin(QWidget *page, QObject *owner, const QString &objectName);

// A search box `width` wide at the trailing end of `bar`.
SearchBox *addSearch(TitleBar *bar, const QString &prompt, int width);

// An icon button with the tool tip `tip` at the trailing end of `bar`.
QToolButton *addButton(TitleBar *bar, const QString &tip, const QString &objectName);

} // namespace NarrowListPage
