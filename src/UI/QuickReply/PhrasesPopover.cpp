/*
 * Builds the quick-phrase picker on top of QuickPickerFrame and keeps its widgets in step with a
 * PhrasesPopoverModel. Search text flows into the model; each model change schedules a refresh,
 * which rebuilds the category chips and phrase rows and hands the loading, empty, hint, error and
 * count state to the frame. Rows forward clicks as phraseChosen and drops as requests to the
 * model, while the popover tracks which row is the current drop target.
 */
#include "UI/QuickReply/PhrasesPopover.h"

#include "Features/QuickReply/PhrasesPopoverModel.h"
#include "UI/Look/DragScroll.h"
#include "UI/Look/SearchBox.h"
#include "UI/QuickReply/PhraseChip.h"
#include "UI/QuickReply/PhraseRow.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

} // namespace

PhrasesPopover::PhrasesPopover(QWidget *parent)
    : QuickPickerFrame({.searchPlaceholder = u"搜索快捷短语"_s,
                        .manageToolTip = u"管理快捷短语（新增、编辑、分类）"_s,
                        .manageAccessibleName = u"管理快捷短语"_s,
                        .manageObjectName = u"phrasesManage"_s,
                        .hintObjectName = u"phrasesHint"_s,
                        .countObjectName = u"phrasesCount"_s,
                        .headerMargins = QMargins(14, 14, 14, 10)},
                       parent)
    , m_model(new PhrasesPopoverModel(this))
{
    setObjectName(u"PhrasesPopover"_s);
    setFixedSize(kWidth, kHeight);
    connect(searchBox(), &SearchBox::textChanged, m_model, &PhrasesPopoverModel::setSearch);

    // Category chips, scrolling sideways without a bar: by the wheel, by
    // dragging, and by the arrows that show at an edge with more chips
    // beyond it.
    auto *chipHost = new QWidget;
    chipHost->setAutoFillBackground(false);
    m_chipRow = new QHBoxLayout(chipHost);
    m_chipRow->setContentsMargins(14, 0, 14, 10);
    m_chipRow->setSpacing(8);
    // SetFixedSize keeps the chip host at its natural width, which lets DragScroll move it
    // sideways when the chips are wider than the picker.
    m_chipRow->setSizeConstraint(QLayout::SetFixedSize);
    m_chipScroll = new DragScroll(chipHost, this);
    // 28 plus the 10 px bottom margin of the chip row.
    m_chipScroll->setFixedHeight(28 + 10);
    frameLayout()->addWidget(m_chipScroll);

    // The list area built here is handed to finishFrame; the trailing stretch keeps rows packed at
    // the top, and new rows are inserted before it.
    finishFrame([this](QWidget *host) {
        m_listScroll = new QScrollArea(host);
        m_listScroll->setFrameShape(QFrame::NoFrame);
        m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_listScroll->setWidgetResizable(true);
        m_listScroll->viewport()->setAutoFillBackground(false);
        auto *listHost = new QWidget(m_listScroll);
        listHost->setAutoFillBackground(false);
        m_list = new QVBoxLayout(listHost);
        m_list->setContentsMargins(8, 8, 8, 8);
        m_list->setSpacing(4);
        m_list->addStretch(1);
        m_listScroll->setWidget(listHost);
        return m_listScroll;
    });

    setTabOrder(searchBox(), manageButton());
    // Opening the picker puts the keyboard in the search box.
    setFocusProxy(searchBox()->lineEdit());
    connect(m_model, &PhrasesPopoverModel::changed, this, &PhrasesPopover::scheduleRefresh);
    // One refresh here builds the "全部" chip and the initial state before any model change arrives.
    refresh();
}

void PhrasesPopover::load()
{
    m_model->load();
}

void PhrasesPopover::refresh()
{
    rebuildChips();
    rebuildRows();
    showState({.loading = m_model->loading(),
               .emptyText = m_model->emptyText(),
               .offersAdd = m_model->offersAdd(),
               .hint = m_model->hintText(),
               .failed = m_model->error().has_value(),
               .count = m_model->countText()});
}

void PhrasesPopover::rebuildChips()
{
    QList<QuickPhraseCategory> categories;
    // The "全部" chip always comes first, with id 0 and key kAllKey, so it compares equal from one
    // refresh to the next.
    categories.append({0, PhrasesPopoverModel::kAllKey, u"全部"_s});
    categories.append(m_model->categories());
    // Chips are recreated only when the category list differs; a change that only alters counts or
    // the selection keeps the same chip widgets and just updates them below.
    if (categories != m_chipCategories) {
        for (PhraseChip *chip : std::as_const(m_chips))
            chip->deleteLater();
        m_chips.clear();
        for (const QuickPhraseCategory &c : std::as_const(categories)) {
            auto *chip = new PhraseChip(c.name, c.key, m_chipRow->parentWidget());
            m_chipRow->addWidget(chip);
            // Each chip's key is captured by value, so a click selects that chip's category.
            connect(chip, &QAbstractButton::clicked, m_model, [this, key = c.key] { m_model->setSelected(key); });
            m_chips.append(chip);
        }
        m_chipCategories = categories;
    }
    for (PhraseChip *chip : std::as_const(m_chips)) {
        chip->setCount(m_model->count(chip->key()));
        chip->setSelected(chip->key() == m_model->selected());
    }
}

void PhrasesPopover::rebuildRows()
{
    // While loading, no rows are shown, even if the model still holds an earlier list.
    const QList<QuickPhrase> visible = m_model->loading() ? QList<QuickPhrase>() : m_model->visible();
    const bool canDrag = !m_model->searching();
    // Rows are rebuilt only when the shown phrases or the drag permission changed; the size check
    // also catches rows that no longer match the list.
    if (visible == m_shownPhrases && canDrag == m_shownCanDrag && m_rows.size() == visible.size())
        return;
    // The scroll position is saved and restored so a rebuild, for example after a reorder, does
    // not send the list back to the top.
    const int scroll = m_listScroll->verticalScrollBar()->value();
    for (PhraseRow *row : std::as_const(m_rows)) {
        // Old rows are hidden at once because deleteLater removes them only when control returns
        // to the event loop.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const QuickPhrase &phrase : visible) {
        auto *row = new PhraseRow(phrase, canDrag, m_list->parentWidget());
        // count() - 1 puts each row just before the trailing stretch.
        m_list->insertWidget(m_list->count() - 1, row);
        const QString content = phrase.content;
        const qint64 id = phrase.id;
        connect(row, &PhraseRow::picked, this, [this, content] { Q_EMIT phraseChosen(content, false); });
        connect(row, &PhraseRow::sendRequested, this, [this, content] { Q_EMIT phraseChosen(content, true); });
        connect(row, &PhraseRow::dragEntered, this, [this, id] { setDropTarget(id); });
        // The highlight is cleared only if this row is still the target, so leaving row A after
        // entering row B keeps B lit.
        connect(row, &PhraseRow::dragLeft, this, [this, id] {
            if (m_dropTarget == id)
                setDropTarget(std::nullopt);
        });
        connect(row, &PhraseRow::dropped, this, [this, id](const QString &text, bool *accepted) {
            // The model decides whether the drop is accepted; the answer goes back to the row
            // through the pointer.
            setDropTarget(std::nullopt);
            *accepted = m_model->drop(text, id);
        });
        m_rows.append(row);
    }
    m_shownPhrases = visible;
    m_shownCanDrag = canDrag;
    m_listScroll->verticalScrollBar()->setValue(scroll);
    // Reapplies the remembered target to the newly built rows.
    setDropTarget(m_dropTarget);
}

void PhrasesPopover::setDropTarget(std::optional<qint64> id)
{
    m_dropTarget = id;
    // Only rows whose id equals the target show the drop marker; nullopt clears every row.
    for (PhraseRow *row : std::as_const(m_rows))
        row->setDropping(id && row->phrase().id == *id);
}
