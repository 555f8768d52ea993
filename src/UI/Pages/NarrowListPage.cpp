/*
 * Helpers that set up a narrow list page. begin names the page and gives it a column with no
 * margins. addSearch and addButton put a search box or an icon button at the trailing end of a
 * title bar.
 */
#include "UI/Pages/NarrowListPage.h"

#include "Core/ListLoad.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Look/SearchBox.h"
#include "UI/Pages/TitleBar.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace NarrowListPage {

QVBoxLayout *begin(QWidget *page, QObject *owner, const QString &objectName)
{
    // The returned column is not yet filled; the caller adds the title bar and list to it.
    ListLoad::followShown(page, owner); // its gentle retry runs while it is on screen
    page->setObjectName(objectName);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

SearchBox *addSearch(TitleBar *bar, const QString &prompt, int width)
{
    auto *search = new SearchBox(prompt, false, bar);
    // A fixed width keeps the search box from growing with the title bar.
    search->setFixedWidth(width);
    bar->addTrailing(search);
    return search;
}

QToolButton *addButton(TitleBar *bar, const QString &tip, const QString &objectName)
{
    // barToolButton gives the button its look and tool tip, with the bar as parent, before it is
    // named and added.
    QToolButton *button = barToolButton(tip, bar);
    button->setObjectName(objectName);
    bar->addTrailing(button);
    return button;
}

} // namespace NarrowListPage
