#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

class ChatText;
class SearchBox;
class QAbstractButton;
class QStackedLayout;
class QVBoxLayout;

// The frame both composer pickers (quick phrases, quick images) share: a
// header with the search box and the manage button, the content with its
// progress indicator and empty state ("去添加"), and a footer with a hint
// (red after a failed reorder) and the count, divided by hairlines.
//
// A picker builds in its constructor: the frame's constructor makes the
// header; the picker adds what goes under the header to frameLayout() (the
// phrase picker's category chips), then calls finishFrame() with a function
// that builds its content (the list or the grid) on the host it is given. Its refresh() rebuilds the content and ends with
// showState(); scheduleRefresh() runs refresh() once the current event has
// returned (changes arrive from inside a row's own drop event).
class QuickPickerFrame : public QWidget
{
    Q_OBJECT

public:
    struct Setup
    {
        QString searchPlaceholder;
        QString manageToolTip;
        QString manageAccessibleName;
        QString manageObjectName;
        QString hintObjectName;
        QString countObjectName;
        QMargins headerMargins;
        // Header items centred vertically in their row.
        bool centreHeader = false;
    };

    SearchBox *searchBox() const { return m_search; }
    QAbstractButton *manageButton() const { return m_manage; }
    QWidget *spinner() const { return m_spinnerPage; }
    ChatText *emptyLabel() const { return m_emptyText; }
    QAbstractButton *addButton() const { return m_add; }
    ChatText *hintLabel() const { return m_hint; }
    ChatText *countLabel() const { return m_count; }

Q_SIGNALS:
    // Open the manager (the manage button, or "去添加").
    void manageRequested();

protected:
    QuickPickerFrame(const Setup &setup, QWidget *parent);

    QVBoxLayout *frameLayout() const { return m_column; }
    // Adds the divider, the content stack with what `makeContent` builds on
    // the stack's host, the footer.
    void finishFrame(const std::function<QWidget *(QWidget *host)> &makeContent);

    struct State
    {
        bool loading = false;
        QString emptyText; // shown instead of the content when not empty
        bool offersAdd = false;
        QString hint;
        bool failed = false; // the hint in red
        QString count;
    };
    void showState(const State &state);

    void scheduleRefresh();
    virtual void refresh() = 0;

private:
    void runRefresh();

    QVBoxLayout *m_column;
    Setup m_setup;
    SearchBox *m_search;
    QAbstractButton *m_manage;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    ChatText *m_emptyText = nullptr;
    QAbstractButton *m_add = nullptr;
    ChatText *m_hint = nullptr;
    ChatText *m_count = nullptr;
    bool m_refreshQueued = false;
};
