#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Ctrl+R on a page: the page declares that the key refreshes it rather than
// the conversations ("刷新会话"). The root view asks the screen it shows for
// its key (`of`): while such a screen is shown, the conversations' command is
// off and Ctrl+R anywhere in the window runs the page's refresh; while the
// keyboard is on the page itself the page takes the key directly. The page
// decides what a refresh is and whether one may start now.
//
//   new PageRefreshKey(this, [this] { if (!m_vm->loading()) m_vm->load(); });
class PageRefreshKey : public QObject
{
    Q_OBJECT

public:
    PageRefreshKey(QWidget *page, std::function<void()> refresh);

    static bool matches(const QKeyEvent *event);
    // The key a screen declared (on the screen itself), or null.
    static PageRefreshKey *of(const QWidget *screen);

    // Runs the page's refresh, as the key does.
    void trigger();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_refresh;
};
