/*
 * Wires one refresh callable to three triggers on a page: the title bar button, Ctrl+R through
 * PageRefreshKey, and F5.
 */
#include "UI/Pages/RefreshButton.h"

#include "UI/Pages/NarrowListPage.h"
#include "UI/Pages/PageRefreshKey.h"
#include "UI/Pages/TitleBar.h"

#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>

namespace RefreshButton {

QToolButton *add(TitleBar *bar, QWidget *page, const QString &objectName, const std::function<void()> &refresh)
{
    QToolButton *button = NarrowListPage::addButton(bar, kTip, objectName);
    QObject::connect(button, &QToolButton::clicked, page, [refresh] { refresh(); });
    new PageRefreshKey(page, refresh);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), page);
    // This context fires F5 only while focus is on the page or one of its children.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(f5, &QShortcut::activated, page, [refresh] { refresh(); });
    return button;
}

} // namespace RefreshButton
