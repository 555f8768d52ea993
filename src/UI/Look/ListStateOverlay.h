#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class Spinner;
class QHBoxLayout;
class QLabel;
class QPalette;

// What a list shows over itself while it has no rows to show: a spinner while
// its first page loads, the last load's error in red with the screen's buttons
// under it ("重试", …), or the screen's empty text (secondary), all as plain
// text. A screen may add an icon above the text (shown with the empty text).
// The screen adds its buttons with addButton() and centres the overlay over
// its list with place().
class ListStateOverlay : public QWidget
{
    Q_OBJECT

public:
    enum class Icon { None, AboveText };

    explicit ListStateOverlay(QWidget *parent, qreal textSize = 13, Icon icon = Icon::None);

    Spinner *spinner() const { return m_spinner; }
    QLabel *icon() const { return m_icon; }
    QLabel *textLabel() const { return m_text; }
    // The row under the error; a button goes in at the row's end.
    QWidget *buttonRow() const { return m_buttons; }
    void addButton(QWidget *button);

    // Shows the state of a list that is `loading` and `empty` (no rows), with
    // the last load's `error`; the texts take their colours from `pal`.
    void render(bool loading, bool empty, const std::optional<QString> &error, const QString &emptyText,
                const QPalette &pal);
    // Shows a list's state: None, Spinner, Error (with its message) or Empty
    // (with `emptyText`); any enum with these four values. The colours are
    // those of the screen the list is on.
    template <typename State>
    void setState(State state, const std::optional<QString> &error, const QString &emptyText)
    {
        const bool failed = state == State::Error;
        const QString text = failed ? errorText(error) : state == State::Empty ? emptyText : QString();
        showParts(state != State::None, state == State::Spinner, failed, text);
    }
    // What a failed load shows: its error, "加载失败" when it has no text.
    static QString errorText(const std::optional<QString> &error);
    // The same by parts: the overlay at all, the spinner, the error, the text.
    void showParts(bool shown, bool spinning, bool failed, const QString &text);

    // Centres a shown overlay over `area` (the list's place in the parent),
    // at most its own size and at least `minWidth` wide where the area is
    // that wide; raises it.
    void place(const QRect &area, int minWidth = 360);

    // The text shown, "" when none; whether the spinner shows.
    QString shownText() const;
    bool showsSpinner() const;

private:
    void apply(bool shown, bool spinning, bool failed, const QString &text, const QPalette &pal);

    Spinner *m_spinner;
    QLabel *m_icon = nullptr;
    QLabel *m_text;
    QWidget *m_buttons;
    QHBoxLayout *m_buttonLayout;
};
