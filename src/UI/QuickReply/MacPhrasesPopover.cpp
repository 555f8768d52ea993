/*
 * Builds the quick-phrase picker and keeps it in step with a PhrasesPopoverModel. Typing feeds the
 * model's search text, chip clicks set its selected category, and drops on rows go to the model's
 * `drop`. Each `changed` signal from the model queues one refresh. That refresh rebuilds chips and
 * rows only when what they show differs, picks the spinner, empty or list page, and fills the
 * footer. Rows report drag enter and leave, so one drop target is tracked and re-marked across
 * rebuilds, while picks and "发送" clicks leave through `phraseChosen`.
 */
#include "UI/QuickReply/MacPhrasesPopover.h"

#include "Features/QuickReply/PhrasesPopoverModel.h"
#include "UI/Look/MacChatText.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacDragScroll.h"
#include "UI/Look/MacSearchBox.h"
#include "UI/Look/MacSpinner.h"
#include "UI/QuickReply/PhraseChip.h"
#include "UI/QuickReply/PhraseRow.h"
#include "UI/QuickReply/QuickLinkButton.h"
#include "UI/QuickReply/QuickManageButton.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A one-pixel horizontal rule filled with the palette's Mid role, placed under the chip strip and
// under the list.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    return line;
}

} // namespace

// Lays out the search row, chip strip, stacked pages and footer from top to bottom. The model is a
// child of this widget, so it lives exactly as long as the picker.
MacPhrasesPopover::MacPhrasesPopover(QWidget *parent)
    : QWidget(parent)
    , m_model(new PhrasesPopoverModel(this))
{
    setObjectName(u"MacPhrasesPopover"_s);
    setFixedSize(kWidth, kHeight);
    const auto tertiary = [](const QPalette &pal) { return MFStyle::tertiary(pal); };
    const auto secondary = [](const QPalette &pal) { return MFStyle::secondary(pal); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Search row.
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(14, 14, 14, 10);
    searchRow->setSpacing(10);
    m_search = new MacSearchBox(u"搜索快捷短语"_s, true, this);
    // One height with the manage button beside it.
    m_search->setBoxHeight(QuickManageButton::kSide);
    searchRow->addWidget(m_search, 1);
    m_manage = new QuickManageButton(u"管理快捷短语（新增、编辑、分类）"_s, u"管理快捷短语"_s, this);
    m_manage->setObjectName(u"phrasesManage"_s);
    searchRow->addWidget(m_manage);
    column->addLayout(searchRow);
    // Each keystroke goes straight to the model; the rows follow through `changed`, not by
    // filtering here.
    connect(m_search, &MacSearchBox::textChanged, m_model, &PhrasesPopoverModel::setSearch);
    // The button only re-emits `manageRequested`; the host decides what opens.
    connect(m_manage, &QAbstractButton::clicked, this, &MacPhrasesPopover::manageRequested);

    // Category chips, scrolling sideways without a bar: by the wheel, by
    // dragging, and by the arrows that show at an edge with more chips
    // beyond it.
    auto *chipHost = new QWidget;
    chipHost->setAutoFillBackground(false);
    m_chipRow = new QHBoxLayout(chipHost);
    m_chipRow->setContentsMargins(14, 0, 14, 10);
    m_chipRow->setSpacing(8);
    // A fixed-size constraint lets the chip row grow to the full width of its chips instead of
    // squeezing them, which is what gives the strip something to scroll sideways.
    m_chipRow->setSizeConstraint(QLayout::SetFixedSize);
    m_chipScroll = new MacDragScroll(chipHost, this);
    // 28 px plus the 10 px bottom margin set on the chip row.
    m_chipScroll->setFixedHeight(28 + 10);
    column->addWidget(m_chipScroll);
    column->addWidget(divider(this));

    // The phrases, or the progress indicator, or the empty state.
    auto *stackHost = new QWidget(this);
    // `refresh` switches pages by widget, not by index, so the order in which the pages are added
    // does not matter.
    m_stack = new QStackedLayout(stackHost);
    m_spinnerPage = new QWidget(stackHost);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new MacSpinner(MacSpinner::Size::Regular, m_spinnerPage), 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerPage);

    m_emptyPage = new QWidget(stackHost);
    auto *emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch(1);
    // Starts blank; `refresh` sets the model's empty text.
    m_emptyText = new MacChatText({}, 13, secondary, m_emptyPage);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    m_add = new QuickLinkButton(u"去添加"_s, m_emptyPage);
    emptyLayout->addWidget(m_add, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_emptyPage);
    connect(m_add, &QAbstractButton::clicked, this, &MacPhrasesPopover::manageRequested);

    m_listScroll = new QScrollArea(stackHost);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listScroll->setWidgetResizable(true);
    m_listScroll->viewport()->setAutoFillBackground(false);
    auto *listHost = new QWidget(m_listScroll);
    listHost->setAutoFillBackground(false);
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(8, 8, 8, 8);
    m_list->setSpacing(4);
    // The trailing stretch keeps rows packed at the top. `rebuildRows` inserts at `count() - 1`,
    // so the stretch always stays last.
    m_list->addStretch(1);
    m_listScroll->setWidget(listHost);
    m_stack->addWidget(m_listScroll);
    column->addWidget(stackHost, 1);
    column->addWidget(divider(this));

    // Footer.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 9, 16, 9);
    footer->setSpacing(6);
    m_hint = new MacChatText({}, 12, tertiary, this);
    m_hint->setObjectName(u"phrasesHint"_s);
    footer->addWidget(m_hint, 1);
    m_count = new MacChatText({}, 12, tertiary, this);
    m_count->setObjectName(u"phrasesCount"_s);
    footer->addWidget(m_count);
    column->addLayout(footer);

    setTabOrder(m_search, m_manage);
    // Opening the picker puts the keyboard in the search box.
    setFocusProxy(m_search->lineEdit());
    connect(m_model, &PhrasesPopoverModel::changed, this, &MacPhrasesPopover::scheduleRefresh);
    // Shows the model's state before `load()` is called, normally the spinner or the empty page.
    refresh();
}

void MacPhrasesPopover::load()
{
    m_model->load();
}

void MacPhrasesPopover::scheduleRefresh()
{
    // Changes arrive from inside a row's own events (a drop): redraw once
    // the event has returned, so no row is deleted under itself.
    if (m_refreshQueued)
        return;
    // The flag folds a burst of `changed` signals into one queued refresh. `refresh` clears it
    // first, so a change made during a refresh queues another one.
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &MacPhrasesPopover::refresh, Qt::QueuedConnection);
}

void MacPhrasesPopover::refresh()
{
    m_refreshQueued = false;
    rebuildChips();
    rebuildRows();

    const QString empty = m_model->emptyText();
    // Loading wins over everything. Otherwise, a non-empty empty text means there is nothing to
    // list; if neither applies, the list page shows.
    if (m_model->loading())
        m_stack->setCurrentWidget(m_spinnerPage);
    else if (!empty.isEmpty())
        m_stack->setCurrentWidget(m_emptyPage);
    else
        m_stack->setCurrentWidget(m_listScroll);
    // Set even while another page is showing, so the label is already right when its page comes
    // up.
    m_emptyText->setText(empty);
    m_add->setVisible(m_model->offersAdd());

    // The colour is reset on every refresh, so the hint turns red while the model holds an error
    // and goes back to tertiary once the error is gone.
    const bool failed = m_model->error().has_value();
    m_hint->setText(m_model->hintText());
    if (failed)
        m_hint->setColor([](const QPalette &pal) { return MFStyle::red(pal); });
    else
        m_hint->setColor([](const QPalette &pal) { return MFStyle::tertiary(pal); });
    m_count->setText(m_model->countText());
}

void MacPhrasesPopover::rebuildChips()
{
    QList<QuickPhraseCategory> categories;
    // A synthetic "全部" chip with id 0 and the model's all-key always comes first, followed by the
    // model's categories.
    categories.append({0, PhrasesPopoverModel::kAllKey, u"全部"_s});
    categories.append(m_model->categories());
    // Chips are recreated only when this whole list differs from the last one built. Selecting
    // another category, for example, only runs the update loop below, while adding a category
    // rebuilds every chip.
    if (categories != m_chipCategories) {
        for (PhraseChip *chip : std::as_const(m_chips))
            chip->deleteLater();
        m_chips.clear();
        for (const QuickPhraseCategory &c : std::as_const(categories)) {
            auto *chip = new PhraseChip(c.name, c.key, m_chipRow->parentWidget());
            m_chipRow->addWidget(chip);
            // The key is captured by value. The model is the context object, so the connection
            // ends if either the chip or the model goes away.
            connect(chip, &QAbstractButton::clicked, m_model, [this, key = c.key] { m_model->setSelected(key); });
            m_chips.append(chip);
        }
        m_chipCategories = categories;
    }
    // Counts and selection are refreshed on every call, whether or not the chips were rebuilt.
    for (PhraseChip *chip : std::as_const(m_chips)) {
        chip->setCount(m_model->count(chip->key()));
        chip->setSelected(chip->key() == m_model->selected());
    }
}

void MacPhrasesPopover::rebuildRows()
{
    // While loading, the list is taken as empty, so stale rows disappear behind the spinner. Rows
    // are built without dragging while the model reports a search.
    const QList<QuickPhrase> visible = m_model->loading() ? QList<QuickPhrase>() : m_model->visible();
    const bool canDrag = !m_model->searching();
    // Rows are reused only when the phrases, the drag mode and the row count all match the last
    // build.
    if (visible == m_shownPhrases && canDrag == m_shownCanDrag && m_rows.size() == visible.size())
        return;
    // The scroll position is saved here and restored after the rebuild. For example, a list
    // scrolled to 240 returns to 240 after a reorder, clamped to the new range.
    const int scroll = m_listScroll->verticalScrollBar()->value();
    for (PhraseRow *row : std::as_const(m_rows)) {
        // Hidden at once so the old rows vanish from this frame while their deletion waits for the
        // event loop.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const QuickPhrase &phrase : visible) {
        auto *row = new PhraseRow(phrase, canDrag, m_list->parentWidget());
        m_list->insertWidget(m_list->count() - 1, row);
        // Copies so that the lambdas capture values rather than the loop variable.
        const QString content = phrase.content;
        const qint64 id = phrase.id;
        connect(row, &PhraseRow::picked, this, [this, content] { Q_EMIT phraseChosen(content, false); });
        connect(row, &PhraseRow::sendRequested, this, [this, content] { Q_EMIT phraseChosen(content, true); });
        connect(row, &PhraseRow::dragEntered, this, [this, id] { setDropTarget(id); });
        // The target is cleared only if it is still this row. A late `dragLeft` from the previous
        // row therefore cannot wipe the target that the next row's `dragEntered` just set.
        connect(row, &PhraseRow::dragLeft, this, [this, id] {
            if (m_dropTarget == id)
                setDropTarget(std::nullopt);
        });
        // Clears the mark, then asks the model to place the dragged text before row `id`. The row
        // uses `*accepted` to accept or ignore its drop event, and the model's `changed` schedules
        // the redraw.
        connect(row, &PhraseRow::dropped, this, [this, id](const QString &text, bool *accepted) {
            setDropTarget(std::nullopt);
            *accepted = m_model->drop(text, id);
        });
        m_rows.append(row);
    }
    m_shownPhrases = visible;
    m_shownCanDrag = canDrag;
    m_listScroll->verticalScrollBar()->setValue(scroll);
    // Reapplies the remembered target to the fresh rows, so a drag in progress keeps its mark
    // across a rebuild. If that id is no longer listed, no row is marked.
    setDropTarget(m_dropTarget);
}

// Marks every row whose phrase id equals `id`; `nullopt` unmarks them all.
void MacPhrasesPopover::setDropTarget(std::optional<qint64> id)
{
    m_dropTarget = id;
    for (PhraseRow *row : std::as_const(m_rows))
        row->setDropping(id && row->phrase().id == *id);
}
