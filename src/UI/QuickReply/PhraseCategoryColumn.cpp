/*
 * Builds the phrase manager's category column from a PhraseManagerModel and keeps it in step with
 * that model. Each model `changed` signal runs refresh, which reuses, creates or retires
 * PhraseCategoryRow widgets so the list matches the model's categories, with the "全部" row first.
 * Rows report clicks, drags, drops and menu requests through signals, and the column turns them
 * into model calls or into its own rename and delete signals. A drag runs inside runDrag's nested
 * loop with m_dragRunning set; rows dropped from the list meanwhile wait in m_retired until it
 * ends, and then refresh deletes them.
 */
#include "UI/QuickReply/PhraseCategoryColumn.h"

#include "Features/QuickReply/PhraseManagerModel.h"
#include "UI/Look/Hairline.h"
#include "UI/Form/FormInput.h"
#include "UI/Look/FormStyle.h"
#include "UI/QuickReply/PhraseCategoryRow.h"
#include "UI/QuickReply/PhraseToolButton.h"
#include "Platform/Icons.h"

#include <QAction>
#include <QDrag>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The id that stands for the "全部" row (no category has it: built-in ids are
// -1 to -4, the server's 0 or more).
constexpr qint64 kAllRowId = std::numeric_limits<qint64>::min();

} // namespace

// Lays out the scrolling list above a hairline, with the add row below. m_list ends with a
// stretch, so rows inserted at indexes 0..n stay packed at the top. The closing refresh() builds
// the first rows, and every later model change rebuilds them.
PhraseCategoryColumn::PhraseCategoryColumn(PhraseManagerModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"phraseCategoryColumn"_s);
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *host = new QWidget(m_scroll);
    host->setAutoFillBackground(false);
    m_list = new QVBoxLayout(host);
    m_list->setContentsMargins(10, 10, 10, 10);
    m_list->setSpacing(2);
    m_list->addStretch(1);
    m_scroll->setWidget(host);
    column->addWidget(m_scroll, 1);

    column->addWidget(new Hairline(Qt::Horizontal, this));

    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(10, 10, 10, 10);
    addRow->setSpacing(6);
    // The field's width is the column's 190 less the row's two 10-pixel margins, the 6 spacing and
    // 30 more: 190 − 20 − 6 − 30 = 134.
    auto *field = new FormInput(u"新增分类"_s, {}, std::nullopt, {}, kWidth - 20 - 6 - 30, Qt::AlignLeft, this);
    field->setObjectName(u"newCategoryField"_s);
    m_addField = field->lineEdit();
    addRow->addWidget(field, 1);
    auto *plus = new PhraseToolButton(u"plus"_s, u"新增分类"_s, {}, this);
    plus->setObjectName(u"addCategoryButton"_s);
    m_addButton = plus;
    addRow->addWidget(plus);
    column->addLayout(addRow);

    // Typing goes straight into the model's new-category text. refresh writes that text back only
    // when it differs, so the two stay equal without feeding back.
    connect(m_addField, &QLineEdit::textChanged, m_model, &PhraseManagerModel::setNewCategory);
    connect(m_addField, &QLineEdit::returnPressed, this, &PhraseCategoryColumn::addCategory);
    connect(m_addButton, &QAbstractButton::clicked, this, &PhraseCategoryColumn::addCategory);
    connect(m_model, &PhraseListModel::changed, this, &PhraseCategoryColumn::refresh);
    refresh();
}

// Linear search of the rows now shown, by category key; gives nullptr when no shown row has that
// key.
PhraseCategoryRow *PhraseCategoryColumn::row(const QString &key) const
{
    for (PhraseCategoryRow *r : m_rows) {
        if (r->key() == key)
            return r;
    }
    return nullptr;
}

void PhraseCategoryColumn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::primary(palette(), 0.035));
}

// Return in the field and the plus button both land here. The model is asked first, so when
// canAddCategory refuses, nothing happens.
void PhraseCategoryColumn::addCategory()
{
    if (m_model->canAddCategory())
        m_model->addCategory();
}

void PhraseCategoryColumn::refresh()
{
    // Written back only when it differs, because setText on the line edit would reset the cursor
    // of text the user is typing.
    if (m_addField->text() != m_model->newCategory())
        m_addField->setText(m_model->newCategory());
    m_addButton->setEnabled(m_model->canAddCategory());

    struct Entry
    {
        qint64 id;
        QString name;
        QString key;
        std::optional<QuickPhraseCategory> custom;
    };
    // The "全部" row leads with kAllRowId, and each model category follows in model order. A
    // category carries itself as `custom` only when its id is 0 or more, so rows with built-in ids
    // get no rename or delete entries in menuFor.
    QList<Entry> entries{{kAllRowId, u"全部"_s, PhraseListModel::kAllKey, std::nullopt}};
    for (const QuickPhraseCategory &c : m_model->categories())
        entries.append({c.id, c.name, c.key, c.id >= 0 ? std::optional(c) : std::nullopt});

    // Rows are kept by category and only put in their new order, so a row
    // that is the source of a running drag is never deleted under it.
    QHash<qint64, PhraseCategoryRow *> kept;
    QList<PhraseCategoryRow *> rows;
    for (const Entry &e : std::as_const(entries)) {
        // A cached row is reused only if its name, key and custom category all still match;
        // otherwise a new row is made. Example: renaming category 5 from A to B creates a fresh
        // row, and the old id-5 row is retired below. If two entries share an id, the second gets
        // its own new row, because one widget can't sit in the list twice.
        PhraseCategoryRow *row = m_rowsById.value(e.id);
        if (row && (row->name() != e.name || row->key() != e.key || row->custom() != e.custom))
            row = nullptr;
        if (!row || kept.contains(e.id)) {
            row = new PhraseCategoryRow(e.name, e.key, e.custom, m_list->parentWidget());
            const QString key = e.key;
            // The lambdas hold the row through a QPointer, so a signal that arrives after the row
            // is deleted does nothing.
            QPointer<PhraseCategoryRow> guard(row);
            connect(row, &PhraseCategoryRow::clicked, m_model, [this, key] { m_model->setSelected(key); });
            connect(row, &PhraseCategoryRow::dragRequested, this, [this, guard](const QPoint &hotSpot) {
                if (guard)
                    runDrag(guard, hotSpot);
            });
            // The model's verdict goes into the row's `accepted` flag, and the row turns that flag
            // into accepting or ignoring the drop.
            connect(row, &PhraseCategoryRow::dropped, this, [this, key](const QString &text, bool *accepted) {
                *accepted = m_model->dropCategory(text, key);
            });
            connect(row, &PhraseCategoryRow::menuRequested, this, [this, guard](const QPoint &at) {
                if (!guard)
                    return;
                QMenu *menu = menuFor(guard);
                // The "全部" row's menu has no actions. An empty menu is deleted rather than shown;
                // a shown one deletes itself on close.
                if (menu->actions().isEmpty()) {
                    delete menu;
                    return;
                }
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(at);
            });
        }
        kept.insert(e.id, row);
        rows.append(row);
    }
    // Rows missing from the new list are hidden and taken out of the layout, but only queued for
    // deletion, since one of them may be the source of the running drag.
    for (PhraseCategoryRow *old : std::as_const(m_rows)) {
        if (!rows.contains(old)) {
            old->hide();
            m_list->removeWidget(old);
            m_retired.append(old);
        }
    }
    // Outside a drag the queue is emptied through deleteLater. During a drag it waits for the
    // refresh that runDrag calls when the drag ends.
    if (!m_dragRunning) {
        for (PhraseCategoryRow *old : std::as_const(m_retired))
            old->deleteLater();
        m_retired.clear();
    }
    // Each row is removed and reinserted at index i, which places it in the new order ahead of the
    // trailing stretch. Count and selection are set on reused rows too.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        PhraseCategoryRow *row = rows.at(i);
        m_list->removeWidget(row);
        m_list->insertWidget(int(i), row);
        row->setCount(m_model->count(row->key()));
        row->setSelected(row->key() == m_model->selected());
        row->show();
    }
    // m_rowsById now maps each id to the row just placed, so the next refresh can reuse it.
    m_rows = rows;
    m_rowsById = kept;
}

// Only one drag runs at a time. The payload is the model's category text for the row's key, and
// the image is a grab of the row. exec blocks in a nested event loop. If the column is destroyed
// during that loop, the QPointer is null and no member is touched. Otherwise the flag is cleared
// and refresh runs once more, to delete retired rows and apply changes made meanwhile.
void PhraseCategoryColumn::runDrag(PhraseCategoryRow *row, const QPoint &hotSpot)
{
    if (m_dragRunning)
        return;
    auto *mime = new QMimeData;
    mime->setText(PhraseManagerModel::categoryPayload(row->key()));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(row->grab());
    drag->setHotSpot(hotSpot);
    QPointer<PhraseCategoryColumn> self(this);
    m_dragRunning = true;
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_dragRunning = false;
    refresh();
}

// Makes a new menu parented to the column. "全部" gets an empty one. Every other row gets "移到最前",
// disabled when the model says the category can't move. Rows with a `custom` category also get
// "改名" and "删除分类", which emit the column's signals with a copy of that category.
QMenu *PhraseCategoryColumn::menuFor(PhraseCategoryRow *row)
{
    auto *menu = new QMenu(this);
    const QString key = row->key();
    if (key == PhraseListModel::kAllKey)
        return menu;
    QAction *front = menu->addAction(Icons::icon(u"arrow.up.to.line"_s), u"移到最前"_s);
    front->setEnabled(m_model->canMoveCategoryToFront(key));
    connect(front, &QAction::triggered, m_model, [model = m_model, key] { model->moveCategoryToFront(key); });
    if (const std::optional<QuickPhraseCategory> custom = row->custom()) {
        const QuickPhraseCategory category = *custom;
        QAction *rename = menu->addAction(Icons::icon(u"pencil"_s), u"改名"_s);
        connect(rename, &QAction::triggered, this, [this, category] { Q_EMIT renameRequested(category); });
        QAction *remove = menu->addAction(Icons::icon(u"trash"_s), u"删除分类"_s);
        connect(remove, &QAction::triggered, this, [this, category] { Q_EMIT deleteRequested(category); });
    }
    return menu;
}
