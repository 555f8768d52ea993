#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ListBanner;
class ListStateOverlay;
class FormButton;
class Spinner;
class QPalette;

// A paged list with its states: the list, a small spinner under its rows
// while the next page loads, and over the rows, while the list has none, a
// spinner while it loads, else the last load's error (red) with "重试", else
// the screen's empty text (secondary), as plain text. The state keeps itself
// centred over the list. While rows show, a strip over them (ListBanner)
// marks a disk copy with its time and shows the last load's error with
// "重试": an error shows whether or not rows are shown.
class PagedListArea : public QWidget
{
    Q_OBJECT

public:
    struct Setup
    {
        // The stem of the parts' object names: "<name>MoreSpinner",
        // "<name>Overlay", "<name>OverlayText" and "<name>Retry".
        QString name;
        // Around the list and the spinner under it.
        QMargins margins;
        QString emptyText;
        // What "重试" does.
        std::function<void()> retry;
    };

    // `makeList` builds the list as a child of the area (given to it).
    PagedListArea(const Setup &setup, const std::function<QWidget *(QWidget *area)> &makeList,
                  QWidget *parent = nullptr);

    // Shows the state of a list that is `empty` (no rows) and `loading`, with
    // the last load's `error`, and the spinner under the rows while
    // `loadingMore`. The texts take their colours from `pal`, the screen's
    // palette (on a theme change the screen has the new one before the area).
    void render(bool empty, bool loading, const std::optional<QString> &error, bool loadingMore,
                const QPalette &pal, const QString &copyText = {});

    // What shows over the rows: "spinner", "error", "empty" or "" (the rows
    // alone).
    QString state() const;
    // The error or empty text shown over the rows, "" when none.
    QString overlayText() const;
    bool showsMoreSpinner() const;
    FormButton *retryButton() const { return m_retry; }
    // The strip over the rows.
    ListBanner *banner() const { return m_banner; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOverlay();

    Spinner *m_moreSpinner = nullptr;
    ListStateOverlay *m_overlay = nullptr;
    FormButton *m_retry = nullptr;
    ListBanner *m_banner = nullptr;
    QString m_emptyText;
};
