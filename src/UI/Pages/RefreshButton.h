#pragma once

#include <QString>

#include <functional>

class QToolButton;
class QWidget;
class TitleBar;

// The refresh button of a list's title bar, the same wherever the list
// shows (the two panes beside the editor or the single column): the tip
// "刷新（Ctrl+R）" and the keys Ctrl+R (the page's refresh key, see
// PageRefreshKey) and F5 on the page. The caller sets the icon.
namespace RefreshButton {

inline const QString kTip = QStringLiteral("刷新（Ctrl+R）");

// Adds the button at the trailing end of `bar`; the button and both keys
// on `page` run `refresh`.
QToolButton *add(TitleBar *bar, QWidget *page, const QString &objectName, const std::function<void()> &refresh);

} // namespace RefreshButton
