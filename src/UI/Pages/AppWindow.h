#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMenuBar;
class QVBoxLayout;

// A top-level window of the application (the main window, a chat window)
// that shows one
// content widget, replaced as a whole (the main window swaps the sign-in
// screen and the root view; a chat window empties itself at logout). The
// window's minimum size follows its content's.
class AppWindow : public QWidget
{
    Q_OBJECT

public:
    AppWindow(const QString &windowKind, const QString &value = {}, QWidget *parent = nullptr);

    QString windowKind() const { return m_windowKind; }
    // The window's value (the account id of a chat window), empty for others.
    QString value() const { return m_value; }

    QWidget *content() const { return m_content; }
    // Replaces the content (deleting the old one); null leaves the window empty.
    void setContent(QWidget *content);

    // A menu bar above the content (the main window's commands); the window
    // takes it over.
    void setMenuBar(QMenuBar *bar);
    QMenuBar *menuBar() const { return m_menuBar; }

    QSize sizeHint() const override { return m_defaultSize; }
    void setDefaultSize(QSize size);

Q_SIGNALS:
    void contentChanged(QWidget *content);

private:
    QString m_windowKind;
    QString m_value;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    QMenuBar *m_menuBar = nullptr;
    QSize m_defaultSize{800, 600};
};
