#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The unread badge of the application outside its tray item: the window
// titles and, where the desktop offers one, the launcher's badge. The
// application uses `TitleBadge::shared()`; tests give the coordinator a fake.
class TitleBadge : public QObject
{
    Q_OBJECT

public:
    explicit TitleBadge(QObject *parent = nullptr) : QObject(parent) {}

    // The desktop implementation, created on first use.
    static TitleBadge &shared();

    // The window whose title carries the count (the main window); other
    // windows keep their titles as they are.
    static constexpr const char *kBadgedWindowProperty = "velmoraBadgedWindow";
    static void markBadgedWindow(QWidget *window);

    // The text of the badge; empty shows none.
    virtual void setLabel(const QString &label) = 0;
    virtual QString label() const = 0;
};
