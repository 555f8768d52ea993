#pragma once

#include "Models/ChatSide.h"
#include "UI/QuickReply/QuickPickerFrame.h"

#include <QList>
#include <QPointer>

#include <optional>

class PhraseChip;
class PhraseRow;
class PhrasesPopoverModel;
class QAbstractButton;
class QHBoxLayout;
class DragScroll;
class QScrollArea;
class QVBoxLayout;

// The composer's quick-phrase picker, 440 × 520: a search box with the
// manage button, the category chips with their counts, the phrases of the
// chosen category that match the search, and a footer with a hint (or the
// last reorder error) and the count. A click on a phrase, or its "发送"
// button, hands the content to the host through `phraseChosen`; dragging a
// phrase onto another row places it before that row and saves the order.
// The host creates a new picker for each opening (in an FormPopover) and calls
// `load()`; it closes the popover in its slots.
class PhrasesPopover : public QuickPickerFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 520;

    explicit PhrasesPopover(QWidget *parent = nullptr);

    // Starts loading the phrases and categories.
    void load();

    PhrasesPopoverModel *model() const { return m_model; }
    QList<PhraseChip *> chips() const { return m_chips; }
    DragScroll *chipStrip() const { return m_chipScroll; }
    QList<PhraseRow *> rows() const { return m_rows; }

Q_SIGNALS:
    // A phrase's content: to be put at the end of the composer's text
    // (`sendNow` false) or sent to the buyer at once (`sendNow` true).
    void phraseChosen(const QString &text, bool sendNow);

private:
    void refresh() override;
    void rebuildChips();
    void rebuildRows();
    void setDropTarget(std::optional<qint64> id);

    PhrasesPopoverModel *m_model;
    DragScroll *m_chipScroll;
    QHBoxLayout *m_chipRow;
    QList<PhraseChip *> m_chips;
    QList<QuickPhraseCategory> m_chipCategories;
    QScrollArea *m_listScroll;
    QVBoxLayout *m_list;
    QList<PhraseRow *> m_rows;
    QList<QuickPhrase> m_shownPhrases;
    bool m_shownCanDrag = true;
    std::optional<qint64> m_dropTarget;
};
