#pragma once

#include <QObject>

#include <functional>

class AppRouter;
class QWidget;

// The name of the dynamic property (bool) a page sets on itself when it draws
// its own header and buttons (the form kit's page does). A sheet frame then
// adds no close button of its own. Set it with PageContext::markSelfChrome.
inline constexpr char FormPageMarkKey[] = "velmoraFormPageMark";

// The name of the dynamic property (QString) that carries a page's title:
// the text its header shows. A sheet frame names its window after it. Set it
// with PageContext::setPageTitle.
inline constexpr char PageTitleKey[] = "velmoraPageTitle";

// How a page learns how it is hosted. Values are set on a widget and read by
// any widget below it (the nearest setting up the parent chain wins):
//  - pageClose: how to close the enclosing sheet (none outside a sheet);
//  - embeddedDetail: whether the page sits in a master-detail pane;
//  - backAction: a back action, none by default;
//  - router: the navigation stack a page pushes onto (set by the stack host
//    that shows the page), none outside one.
namespace PageContext {

using Action = std::function<void()>;

void setPageClose(QWidget *host, Action close);
Action pageClose(const QWidget *widget);

void setEmbeddedDetail(QWidget *host, bool embedded);
bool embeddedDetail(const QWidget *widget);

void setBackAction(QWidget *host, Action back);
Action backAction(const QWidget *widget);

void setRouter(QWidget *host, AppRouter *router);
AppRouter *router(const QWidget *widget);

// Marks a page as drawing its own chrome (sets FormPageMarkKey to true).
void markSelfChrome(QWidget *page, bool mark = true);
// True when the widget or any widget below it carries the mark.
bool hasPageMark(const QWidget *root);

// Records the title `page` shows in its header (sets PageTitleKey).
void setPageTitle(QWidget *page, const QString &title);
// The title of the page: the widget's own, else that of the first widget
// below it that carries a non-empty one; empty when none does. `carrier`, when given,
// receives the widget the title was read from.
QString pageTitle(const QWidget *root, const QWidget **carrier = nullptr);

} // namespace PageContext
