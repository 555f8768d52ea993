#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class MacSpinner;
class QLabel;
class QVBoxLayout;

// The state over a paged list: a spinner while the first page loads, then the
// error (red) or the empty text (secondary), as plain text. A screen may add
// an icon above the text (shown with the empty text) and a button below it
// (shown with the error, such as "重试"). The overlay centres itself over the
// list, at most its own size and at least 360 points wide where the list is.
class ListStateOverlay : public QWidget
{
    Q_OBJECT

public:
    enum class Icon { None, AboveText };

    ListStateOverlay(qreal textSize, Icon icon, QWidget *parent);

    MacSpinner *spinner() const { return m_spinner; }
    QLabel *icon() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }
    // Adds the button shown with the error, below the text.
    void addErrorButton(QWidget *button);

    // Shows a list's state: None, Spinner, Error (with its message) or Empty
    // (with `emptyText`); any enum with these four values.
    template <typename State>
    void setState(State state, const std::optional<QString> &error, const QString &emptyText)
    {
        const bool failed = state == State::Error;
        const QString text = failed ? error.value_or(QString()) : state == State::Empty ? emptyText : QString();
        showParts(state != State::None, state == State::Spinner, failed, text);
    }
    // The same by parts: the overlay at all, the spinner, the error, the text.
    void showParts(bool shown, bool spinning, bool failed, const QString &text);

    // The text shown over the list ("" when none), and whether the spinner is.
    QString shownText() const;
    bool showsSpinner() const;

    // Centres the overlay over `area` (the list's geometry) and raises it.
    void placeOver(const QRect &area);

private:
    QVBoxLayout *m_column;
    MacSpinner *m_spinner;
    QLabel *m_icon = nullptr;
    QLabel *m_text;
    QWidget *m_errorButton = nullptr;
};
