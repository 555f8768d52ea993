#pragma once

#include "Models/ChatSide.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class MacChatText;
class MacSearchBox;
class PhraseChip;
class PhraseRow;
class PhrasesPopoverModel;
class QAbstractButton;
class QHBoxLayout;
class MacDragScroll;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The composer's quick-phrase picker, 440 × 520: a search box with the
// manage button, the category chips with their counts, the phrases of the
// chosen category that match the search, and a footer with a hint (or the
// last reorder error) and the count. A click on a phrase, or its "发送"
// button, hands the content to the host through `phraseChosen`; dragging a
// phrase onto another row places it before that row and saves the order.
// The host creates a new picker for each opening (in an MFPopover) and calls
// `load()`; it closes the popover in its slots.
class MacPhrasesPopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 520;

    explicit MacPhrasesPopover(QWidget *parent = nullptr);

    // Starts loading the phrases and categories.
    void load();

    PhrasesPopoverModel *model() const { return m_model; }
    MacSearchBox *searchBox() const { return m_search; }
    QAbstractButton *manageButton() const { return m_manage; }
    QList<PhraseChip *> chips() const { return m_chips; }
    MacDragScroll *chipStrip() const { return m_chipScroll; }
    QList<PhraseRow *> rows() const { return m_rows; }
    QWidget *spinner() const { return m_spinnerPage; }
    MacChatText *emptyLabel() const { return m_emptyText; }
    QAbstractButton *addButton() const { return m_add; }
    MacChatText *hintLabel() const { return m_hint; }
    MacChatText *countLabel() const { return m_count; }

Q_SIGNALS:
    // A phrase's content: to be put at the end of the composer's text
    // (`sendNow` false) or sent to the buyer at once (`sendNow` true).
    void phraseChosen(const QString &text, bool sendNow);
    // Open the quick-phrase manager.
    void manageRequested();

private:
    void scheduleRefresh();
    void refresh();
    void rebuildChips();
    void rebuildRows();
    void setDropTarget(std::optional<qint64> id);

    PhrasesPopoverModel *m_model;
    MacSearchBox *m_search;
    QAbstractButton *m_manage;
    MacDragScroll *m_chipScroll;
    QHBoxLayout *m_chipRow;
    QList<PhraseChip *> m_chips;
    QList<QuickPhraseCategory> m_chipCategories;
    QStackedLayout *m_stack;
    QWidget *m_spinnerPage;
    QWidget *m_emptyPage;
    MacChatText *m_emptyText;
    QAbstractButton *m_add;
    QScrollArea *m_listScroll;
    QVBoxLayout *m_list;
    QList<PhraseRow *> m_rows;
    QList<QuickPhrase> m_shownPhrases;
    bool m_shownCanDrag = true;
    MacChatText *m_hint;
    MacChatText *m_count;
    std::optional<qint64> m_dropTarget;
    bool m_refreshQueued = false;
};
