#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// The one toast of the process: a short confirmation at the bottom of every
// window that carries a ToastHost. It hides by itself `hideDelayMs()` after
// the latest `show`; a second `show` replaces the text at once and restarts
// the wait.
class ToastCenter : public QObject
{
    Q_OBJECT

public:
    // How long a toast stays after the latest show, and how long the host's
    // fade-out and slide-in take. Tests may scale these down.
    static constexpr int kHideDelayMs = 1600;
    static constexpr int kFadeOutMs = 200;
    static constexpr int kEnterMs = 250;

    static ToastCenter &shared();
    explicit ToastCenter(QObject *parent = nullptr);

    // Sets the text and icon (a symbol name; callers pass
    // "checkmark.circle.fill") and schedules the hide.
    void show(const QString &message, const QString &icon = QStringLiteral("checkmark.circle.fill"));
    // The confirmation after a copy to the clipboard: `message` (or "已复制")
    // with the check-mark icon.
    void confirmCopy(const std::optional<QString> &message = std::nullopt);

    std::optional<QString> message() const { return m_message; }
    bool isShown() const { return m_message.has_value(); }
    QString icon() const { return m_icon; }

    // Milliseconds a toast stays; defaults to kHideDelayMs.
    int hideDelayMs() const { return m_hideDelayMs; }
    void setHideDelayMs(int ms) { m_hideDelayMs = ms; }

    // The clock deciding when a toast is due to hide (milliseconds, any
    // origin). Tests install a fake one and call `hideIfDue()` themselves.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    // Hides the toast when the clock says its time has come; otherwise waits
    // for the rest. The internal timer calls it too.
    void hideIfDue();

Q_SIGNALS:
    // After every change of message or icon.
    void changed();

private:
    qint64 now() const;

    std::optional<QString> m_message;
    QString m_icon = QStringLiteral("checkmark.circle.fill");
    int m_hideDelayMs = kHideDelayMs;
    qint64 m_deadline = 0;
    QTimer m_timer;
    Clock m_clock;
};
