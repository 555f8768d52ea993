#pragma once

#include <QString>
#include <QUuid>

#include <functional>

class QMessageBox;
class QWidget;

// The value a screen sets to report an outcome in a modal alert. Every value
// has a fresh identity, so two alerts with the same texts are two alerts.
struct ResultAlert {
    // The longest line of a message before it wraps, in pixels.
    static constexpr int kMessageMaxWidth = 380;

    QUuid id = QUuid::createUuid();
    QString title;
    QString message;

    ResultAlert() = default;
    ResultAlert(const QString &title, const QString &message)
        : title(title)
        , message(message)
    {
    }

    bool operator==(const ResultAlert &other) const { return id == other.id; }

    // Presents the alert window-modally over `parent` with one button "好".
    // `onOk` (optional) runs when it is pressed; `onDismissed` when the alert
    // goes away in any way (the page clears its value there). The box deletes
    // itself when closed.
    QMessageBox *present(QWidget *parent, std::function<void()> onOk = {},
                         std::function<void()> onDismissed = {}) const;
};
