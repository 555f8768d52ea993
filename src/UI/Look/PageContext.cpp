/*
 * Stores facts about how a page is hosted on a host widget, and lets any widget below that host
 * read them. Actions and the router live in small named QObject children that the host owns. The
 * embedded flag, the self-chrome mark and the title are dynamic properties. Readers of actions,
 * the router and the embedded flag walk up the parent chain and stop at the first widget that
 * holds a value. Readers of the mark and the title search down from a root instead. Each setter
 * replaces an earlier value on the same host rather than adding a second one.
 */
#include "UI/Look/PageContext.h"

#include "Core/AppRouter.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kEmbeddedKey[] = "velmoraEmbeddedDetail";

// Holds an action on the widget it belongs to; found as a direct child.
class ActionHolder : public QObject
{
public:
    // Owned by the host, so it is deleted with it; its object name is the key that findAction
    // looks for.
    ActionHolder(QObject *parent, const char *name, PageContext::Action action)
        : QObject(parent)
        , action(std::move(action))
    {
        setObjectName(QLatin1String(name));
    }
    PageContext::Action action;
};

void setAction(QWidget *host, const char *name, PageContext::Action action)
{
    if (!host)
        return;
    // Another child may share the name; only an ActionHolder counts, and the first one found is
    // updated in place.
    const auto holders = host->findChildren<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    for (QObject *old : holders) {
        if (auto *holder = dynamic_cast<ActionHolder *>(old)) {
            holder->action = std::move(action);
            return;
        }
    }
    new ActionHolder(host, name, std::move(action));
}

PageContext::Action findAction(const QWidget *widget, const char *name)
{
    // The nearest holder wins even when its action is empty, so setting an empty action on an
    // inner host hides an outer one.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const auto holders = w->findChildren<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        for (QObject *o : holders) {
            if (auto *holder = dynamic_cast<ActionHolder *>(o))
                return holder->action;
        }
    }
    return {};
}

constexpr char kRouterName[] = "velmoraRouter";

// Holds the router of the stack host it belongs to; found as a direct child.
class RouterHolder : public QObject
{
public:
    RouterHolder(QObject *parent, AppRouter *router)
        : QObject(parent)
        , router(router)
    {
        setObjectName(QLatin1String(kRouterName));
    }
    // A QPointer, so it reads null once the router is destroyed.
    QPointer<AppRouter> router;
};

} // namespace

void PageContext::setRouter(QWidget *host, AppRouter *router)
{
    if (!host)
        return;
    const auto holders = host->findChildren<QObject *>(QLatin1String(kRouterName), Qt::FindDirectChildrenOnly);
    for (QObject *old : holders) {
        if (auto *holder = dynamic_cast<RouterHolder *>(old)) {
            holder->router = router;
            return;
        }
    }
    new RouterHolder(host, router);
}

AppRouter *PageContext::router(const QWidget *widget)
{
    // As with actions, the first RouterHolder up the chain ends the walk, even when its router is
    // null.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const auto holders = w->findChildren<QObject *>(QLatin1String(kRouterName), Qt::FindDirectChildrenOnly);
        for (QObject *o : holders) {
            if (auto *holder = dynamic_cast<RouterHolder *>(o))
                return holder->router;
        }
    }
    return nullptr;
}

void PageContext::setPageClose(QWidget *host, Action close) { setAction(host, "velmoraPageClose", std::move(close)); }

PageContext::Action PageContext::pageClose(const QWidget *widget) { return findAction(widget, "velmoraPageClose"); }

void PageContext::setBackAction(QWidget *host, Action back) { setAction(host, "velmoraBackAction", std::move(back)); }

PageContext::Action PageContext::backAction(const QWidget *widget) { return findAction(widget, "velmoraBackAction"); }

void PageContext::setEmbeddedDetail(QWidget *host, bool embedded)
{
    if (host)
        host->setProperty(kEmbeddedKey, embedded);
}

bool PageContext::embeddedDetail(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kEmbeddedKey);
        // A property explicitly set to false also ends the walk, hiding a true value set higher
        // up.
        if (v.isValid())
            return v.toBool();
    }
    return false;
}

void PageContext::markSelfChrome(QWidget *page, bool mark)
{
    if (page)
        page->setProperty(FormPageMarkKey, mark);
}

bool PageContext::hasPageMark(const QWidget *root)
{
    if (!root)
        return false;
    if (root->property(FormPageMarkKey).toBool())
        return true;
    // findChildren searches all descendants, not only direct children.
    const auto children = root->findChildren<QWidget *>();
    for (const QWidget *child : children) {
        if (child->property(FormPageMarkKey).toBool())
            return true;
    }
    return false;
}

void PageContext::setPageTitle(QWidget *page, const QString &title)
{
    if (page)
        page->setProperty(PageTitleKey, title);
}

QString PageContext::pageTitle(const QWidget *root, const QWidget **carrier)
{
    // Cleared first so the carrier is null on every path that finds no title.
    if (carrier)
        *carrier = nullptr;
    if (!root)
        return {};
    auto titleOf = [](const QWidget *w) { return w->property(PageTitleKey).toString(); };
    const QWidget *found = titleOf(root).isEmpty() ? nullptr : root;
    if (!found) {
        // The first descendant in findChildren's order that has a non-empty title wins; empty
        // titles are skipped.
        const auto children = root->findChildren<QWidget *>();
        for (const QWidget *child : children) {
            if (!titleOf(child).isEmpty()) {
                found = child;
                break;
            }
        }
    }
    if (!found)
        return {};
    if (carrier)
        *carrier = found;
    return titleOf(found);
}
