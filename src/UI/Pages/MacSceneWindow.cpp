/*
 * A top-level window for one scene that holds a replaceable content widget in a layout with no
 * margins, with an optional menu bar above it. Setting content or a menu bar gives it to the
 * window and removes the previous one. The window's minimum size follows the content, and
 * contentChanged reports each swap.
 */
#include "UI/Pages/MacSceneWindow.h"

#include <QMenuBar>
#include <QVBoxLayout>

MacSceneWindow::MacSceneWindow(const QString &sceneId, const QString &value, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_sceneId(sceneId)
    , m_value(value)
    , m_layout(new QVBoxLayout(this))
{
    // Example: scene id "main" gives "scene-main", and with value "7" it gives "scene-main-7".
    setObjectName(QStringLiteral("scene-") + sceneId + (value.isEmpty() ? QString() : QStringLiteral("-") + value));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void MacSceneWindow::setMenuBar(QMenuBar *bar)
{
    if (bar == m_menuBar)
        return;
    // The previous bar is deleted first. A null bar clears the layout's menu bar.
    delete m_menuBar;
    m_menuBar = bar;
    if (bar)
        bar->setParent(this);
    m_layout->setMenuBar(bar);
}

void MacSceneWindow::setDefaultSize(QSize size)
{
    m_defaultSize = size;
    updateGeometry();
}

void MacSceneWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        // Deleted later, so a content replaced from within its own slot is not destroyed mid-call.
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

#include "moc_MacSceneWindow.cpp"
