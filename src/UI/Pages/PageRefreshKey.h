#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Ctrl+R on a page: while the keyboard is anywhere on the page, the key
// refreshes that page instead of reaching the window's own Ctrl+R (the
// conversations' refresh). The page decides what a refresh is and whether one
// may start now; the key does nothing else.
//
//   new PageRefreshKey(this, [this] { if (!m_vm->loading()) m_vm->load(); });
class PageRefreshKey : public QObject
{
    Q_OBJECT

public:
    PageRefreshKey(QWidget *page, std::function<void()> refresh);

    static bool matches(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_refresh;
};
