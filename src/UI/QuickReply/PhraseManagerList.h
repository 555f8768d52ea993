#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>

class ChatText;
class SearchBox;
class PhraseManagerModel;
class PhraseManagerRow;
class QAbstractButton;
class QMenu;
class QScrollArea;
class QVBoxLayout;

// The phrase manager's middle column, 300 wide: the search box ("搜索短语")
// with the "+" button for a new phrase, then the phrases of the selected
// category that match the search. Dragging a row by its handle moves it
// through the list as the pointer passes other rows; dropping it on the list
// saves the order once; ending the drag anywhere else puts the order back.
class PhraseManagerList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 300;

    explicit PhraseManagerList(PhraseManagerModel *model, QWidget *parent = nullptr);

    SearchBox *searchBox() const { return m_search; }
    QAbstractButton *newButton() const { return m_new; }
    QList<PhraseManagerRow *> rows() const { return m_rows; }
    QWidget *spinner() const { return m_spinnerPage; }
    ChatText *emptyLabel() const { return m_emptyText; }
    // The context menu of a row, as it would open (the caller owns it).
    QMenu *menuFor(PhraseManagerRow *row);

    // Runs a drag of the phrase `id` (tests replace the platform's drag,
    // which blocks until the pointer is released, with their own steps).
    using DragRunner = std::function<void(qint64 id)>;
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    void startDrag(qint64 id);

Q_SIGNALS:
    void deleteRequested(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void runPlatformDrag(qint64 id);

    PhraseManagerModel *m_model;
    SearchBox *m_search;
    QAbstractButton *m_new;
    QWidget *m_spinnerPage;
    QWidget *m_emptyPage;
    ChatText *m_emptyText;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QList<PhraseManagerRow *> m_rows;
    QList<PhraseManagerRow *> m_retired;
    DragRunner m_dragRunner;
    bool m_dragRunning = false;
};
