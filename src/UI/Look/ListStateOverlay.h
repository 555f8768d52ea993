#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class MacSpinner;
class QHBoxLayout;
class QLabel;
class QPalette;

// What a list shows over itself while it has no rows to show: a spinner while
// its first page loads, the last load's error in red with the screen's buttons
// under it ("重试", …), or the screen's empty text. The screen adds its buttons
// with addButton() and centres the overlay over its list with place().
class ListStateOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit ListStateOverlay(QWidget *parent);

    // The row under the error; the button goes in at the row's end.
    QWidget *buttonRow() const { return m_buttons; }
    void addButton(QWidget *button);

    // Shows the state of a list that is `loading` and `empty` (no rows), with
    // the last load's `error`; the texts take their colours from `pal`.
    void render(bool loading, bool empty, const std::optional<QString> &error, const QString &emptyText,
                const QPalette &pal);
    // Centres a shown overlay over `area` (the list's place in the parent),
    // at least `minWidth` wide where the area is that wide.
    void place(const QRect &area, int minWidth);

    // The text shown, "" when none; whether the spinner shows.
    QString shownText() const;
    bool showsSpinner() const;

private:
    MacSpinner *m_spinner;
    QLabel *m_text;
    QWidget *m_buttons;
    QHBoxLayout *m_buttonLayout;
};
