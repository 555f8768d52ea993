/*
 * A top-level window that holds one replaceable content widget in a vertical layout with no
 * margins, and can set an optional menu bar above it through that layout. setContent and
 * setMenuBar give the new widget to the window and remove the one before it. The content's minimum
 * size becomes the window's, and contentChanged reports each swap.
 */
#include "UI/Pages/AppWindow.h"

#include <QMenuBar>
#include <QVBoxLayout>

AppWindow::AppWindow(const QString &windowKind, const QString &value, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_windowKind(windowKind)
    , m_value(value)
    , m_layout(new QVBoxLayout(this))
{
    // The object name joins the kind and the value: kind "main" with an empty value gives
    // "window-main", and with value "7" gives "window-main-7".
    setObjectName(QStringLiteral("window-") + windowKind + (value.isEmpty() ? QString() : QStringLiteral("-") + value));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void AppWindow::setMenuBar(QMenuBar *bar)
{
    if (bar == m_menuBar)
        return;
    // The old bar is deleted before the new one is stored. A null bar leaves the window with no
    // menu bar.
    delete m_menuBar;
    m_menuBar = bar;
    if (bar)
        bar->setParent(this);
    m_layout->setMenuBar(bar);
}

void AppWindow::setDefaultSize(QSize size)
{
    m_defaultSize = size;
    updateGeometry();
}

void AppWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        // deleteLater rather than delete, so a content that is replaced from inside one of its own
        // slots is not destroyed while that slot still runs.
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        m_layout->addWidget(content);
        content->show();
    }
    // The window cannot be made smaller than its content allows.
    setMinimumSize(content ? content->minimumSize() : QSize());
    Q_EMIT contentChanged(content);
}

#include "moc_AppWindow.cpp"
