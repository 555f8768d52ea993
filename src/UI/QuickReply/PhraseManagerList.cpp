/*
 * Builds the manager's phrase column and keeps it in step with PhraseManagerModel. Each model
 * change calls refresh, which reuses one PhraseManagerRow per phrase id, puts the rows in the
 * model's order and shows either the spinner page while loading or the empty text when nothing is
 * visible. A drag starts from a row's handle and goes through startDrag: it calls beginDrag on the
 * model, runs the drag through m_dragRunner (the platform drag unless replaced) and then calls
 * endDrag and refresh. While the drag runs, rows and the list's empty area accept it only if the
 * model has a dragging id; entering a row calls liveMove and a drop calls commitDrag. Rows that
 * leave the list during a drag are parked in m_retired and deleted only once no drag runs.
 */
#include "UI/QuickReply/PhraseManagerList.h"

#include "Features/QuickReply/PhraseManagerModel.h"
#include "UI/Look/Hairline.h"
#include "Features/QuickReply/PhrasesPopoverModel.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/QuickReply/PhraseManagerRow.h"
#include "UI/QuickReply/PhraseToolButton.h"
#include "Platform/Icons.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PhraseManagerList::PhraseManagerList(PhraseManagerModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"phraseManagerList"_s);
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(8);
    m_search = new SearchBox(u"搜索短语"_s, false, this);
    header->addWidget(m_search, 1);
    auto *plus = new PhraseToolButton(u"plus"_s, u"新增短语"_s, {}, this);
    plus->setObjectName(u"newPhraseButton"_s);
    m_new = plus;
    header->addWidget(plus);
    column->addLayout(header);

    column->addWidget(new Hairline(Qt::Horizontal, this));

    // The scroll area and both overlay pages share grid cell (0, 0), so the pages lie over the
    // list; refresh raises whichever page is visible.
    auto *stackHost = new QWidget(this);
    auto *stack = new QGridLayout(stackHost);
    stack->setContentsMargins(0, 0, 0, 0);

    m_scroll = new QScrollArea(stackHost);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The viewport and the host both take drops and are filtered by eventFilter, so a drop below
    // the last row or in the margins still commits the drag.
    m_scroll->viewport()->setAcceptDrops(true);
    m_scroll->viewport()->installEventFilter(this);
    auto *host = new QWidget(m_scroll);
    host->setAutoFillBackground(false);
    host->setAcceptDrops(true);
    host->installEventFilter(this);
    m_list = new QVBoxLayout(host);
    m_list->setContentsMargins(0, 6, 0, 6);
    m_list->setSpacing(2);
    // The stretch stays last because refresh inserts rows at indices 0..n-1 ahead of it, which
    // packs the rows to the top.
    m_list->addStretch(1);
    m_scroll->setWidget(host);

    // Over the list: the progress indicator or the empty text.
    m_spinnerPage = new QWidget(stackHost);
    // Both overlay pages let mouse events through to the list beneath them.
    m_spinnerPage->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new Spinner(Spinner::Size::Regular, m_spinnerPage), 0, Qt::AlignCenter);
    m_emptyPage = new QWidget(stackHost);
    m_emptyPage->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *emptyLayout = new QVBoxLayout(m_emptyPage);
    m_emptyText = new ChatText({}, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); }, m_emptyPage);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignCenter);
    stack->addWidget(m_scroll, 0, 0);
    stack->addWidget(m_spinnerPage, 0, 0);
    stack->addWidget(m_emptyPage, 0, 0);
    column->addWidget(stackHost, 1);

    setTabOrder(m_search, m_new);
    // The search text goes straight to the model, and the result comes back through the model's
    // changed signal into refresh.
    connect(m_search, &SearchBox::textChanged, m_model, &PhraseListModel::setSearch);
    connect(m_new, &QAbstractButton::clicked, m_model, &PhraseManagerModel::newDraft);
    connect(m_model, &PhraseListModel::changed, this, &PhraseManagerList::refresh);
    // By default the runner is the blocking platform drag; setDragRunner can replace it.
    m_dragRunner = [this](qint64 id) { runPlatformDrag(id); };
    // Fills the list from the model's current state without waiting for its first changed signal.
    refresh();
}

void PhraseManagerList::refresh()
{
    // While loading, the list is treated as empty, so every row retires and only the spinner
    // shows.
    const QList<QuickPhrase> visible = m_model->loading() ? QList<QuickPhrase>() : m_model->visible();
    const std::optional<qint64> dragging = m_model->draggingId();
    const std::optional<PhraseDraft> &draft = m_model->draft();

    // Rows are kept per phrase and only put in their new order, so the row a
    // running drag started from is never deleted under it.
    QList<PhraseManagerRow *> pool = m_rows;
    QList<PhraseManagerRow *> rows;
    rows.reserve(visible.size());
    // Each visible phrase takes the pooled row with the same id, and a phrase with no such row
    // gets a new one; whatever is left in pool afterwards belongs to phrases that are no longer
    // visible.
    for (const QuickPhrase &phrase : visible) {
        PhraseManagerRow *row = nullptr;
        for (qsizetype i = 0; i < pool.size(); ++i) {
            if (pool.at(i)->phrase().id == phrase.id) {
                row = pool.takeAt(i);
                break;
            }
        }
        if (!row) {
            row = new PhraseManagerRow(phrase, m_list->parentWidget());
            // The lambdas capture a QPointer, so a signal that arrives after the row is gone does
            // nothing.
            QPointer<PhraseManagerRow> guard(row);
            // The row asks the model whether a drag is running, and it refuses drags that are not
            // this sheet's.
            row->setDragActive([this] { return m_model->draggingId().has_value(); });
            connect(row, &PhraseManagerRow::opened, this, [this, guard] {
                if (guard)
                    m_model->openPhrase(guard->phrase());
            });
            connect(row, &PhraseManagerRow::dragRequested, this, [this, guard] {
                if (guard)
                    startDrag(guard->phrase().id);
            });
            connect(row, &PhraseManagerRow::dragEntered, this, [this, guard] {
                if (guard)
                    m_model->liveMove(guard->phrase().id);
            });
            // A drop on any row commits the order that the live moves have already made.
            connect(row, &PhraseManagerRow::dropped, m_model, [model = m_model] { model->commitDrag(); });
            connect(row, &PhraseManagerRow::menuRequested, this, [this, guard](const QPoint &at) {
                if (!guard)
                    return;
                // menuFor leaves ownership with the caller; here the menu deletes itself once it
                // closes.
                QMenu *menu = menuFor(guard);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(at);
            });
        } else if (!(row->phrase() == phrase)) {
            // A kept row whose phrase data changed, for example an edited title, takes the new
            // data; a row with equal data is left untouched.
            row->setPhrase(phrase);
        }
        rows.append(row);
    }
    // Rows of vanished phrases are hidden and taken out of the layout but not yet deleted, because
    // one of them may be the row the running drag started from.
    for (PhraseManagerRow *old : std::as_const(pool)) {
        old->hide();
        m_list->removeWidget(old);
        m_retired.append(old);
    }
    // Only rows that are not already at their index are moved. Example: A, B, C reordered to B, A,
    // C. At i=0, B sits at 1 and is moved to 0, which puts A at 1. At i=1, A is already in place,
    // and C stays at 2.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        PhraseManagerRow *row = rows.at(i);
        if (m_list->indexOf(row) != i) {
            m_list->removeWidget(row);
            m_list->insertWidget(int(i), row);
        }
        row->setDragged(dragging && *dragging == row->phrase().id);
        // A row is selected only when the open draft is a stored phrase with this id; a new draft
        // has no phraseId and selects no row.
        row->setSelected(draft && draft->phraseId && *draft->phraseId == row->phrase().id);
        row->show();
    }
    m_rows = rows;
    // Parked rows are deleted only when no drag runs; the refresh at the end of startDrag clears
    // the ones parked during a drag.
    if (!m_dragRunning) {
        for (PhraseManagerRow *old : std::as_const(m_retired))
            old->deleteLater();
        m_retired.clear();
    }

    m_spinnerPage->setVisible(m_model->loading());
    QString empty;
    if (!m_model->loading() && visible.isEmpty())
        empty = m_model->search().isEmpty() ? u"这个分类下还没有短语"_s : u"没有匹配的短语"_s;
    m_emptyText->setText(empty);
    m_emptyPage->setVisible(!empty.isEmpty());
    // The visible page is raised above the scroll area in the shared grid cell.
    if (m_model->loading())
        m_spinnerPage->raise();
    if (!empty.isEmpty())
        m_emptyPage->raise();
}

QMenu *PhraseManagerList::menuFor(PhraseManagerRow *row)
{
    auto *menu = new QMenu(this);
    const QuickPhrase phrase = row->phrase();
    QAction *edit = menu->addAction(Icons::icon(u"pencil"_s), u"编辑"_s);
    // Each action captures the phrase or its id by value and never the row, so it still works if
    // the row is replaced before the action fires.
    connect(edit, &QAction::triggered, m_model, [model = m_model, phrase] { model->openPhrase(phrase); });
    QAction *front = menu->addAction(Icons::icon(u"arrow.up.to.line"_s), u"移到最前"_s);
    front->setEnabled(m_model->canMovePhraseToFront(phrase.id));
    // "To the front" means before the first phrase visible at the moment the action fires, which
    // is read then and not when the menu was built.
    connect(front, &QAction::triggered, m_model, [model = m_model, id = phrase.id] {
        const QList<QuickPhrase> shown = model->visible();
        if (!shown.isEmpty())
            model->movePhrase(id, shown.first().id);
    });
    QAction *remove = menu->addAction(Icons::icon(u"trash"_s), u"删除"_s);
    // Deletion is only signalled; the list itself removes nothing.
    connect(remove, &QAction::triggered, this, [this, id = phrase.id] { Q_EMIT deleteRequested(id); });
    return menu;
}

void PhraseManagerList::startDrag(qint64 id)
{
    // A second request while a drag runs is ignored.
    if (m_dragRunning)
        return;
    // The runner may block for the whole drag, and the list or the model can be destroyed
    // meanwhile; these guards are checked before either one is touched again.
    QPointer<PhraseManagerList> self(this);
    QPointer<PhraseManagerModel> model(m_model);
    // beginDrag sets the model's dragging id, which rows and eventFilter check before they accept
    // a drag.
    m_model->beginDrag(id);
    m_dragRunning = true;
    m_dragRunner(id);
    if (!self || !model)
        return;
    m_dragRunning = false;
    // Dropped on the list: already committed. Anywhere else: put back.
    m_model->endDrag();
    // This refresh deletes the rows parked during the drag and clears the dragged mark.
    refresh();
}

void PhraseManagerList::runPlatformDrag(qint64 id)
{
    // The preview's phrase is read from the row with this id; if no row has it, a default
    // QuickPhrase is drawn.
    QuickPhrase phrase;
    for (PhraseManagerRow *row : std::as_const(m_rows)) {
        if (row->phrase().id == id)
            phrase = row->phrase();
    }
    auto *mime = new QMimeData;
    // The payload is text, which is what a row checks with hasText before it takes a drag.
    mime->setText(PhrasesPopoverModel::payload(id));

    // The preview: title over one line of content, 300 wide.
    const QFont titleFont = FormStyle::font(14, QFont::DemiBold);
    const QFont contentFont = FormStyle::font(12.5);
    const QFontMetricsF tm(titleFont);
    const QFontMetricsF cm(contentFont);
    const qreal dpr = devicePixelRatioF();
    // Height: 10 padding, the title line, a 3 gap, the content line and 10 padding.
    const QSizeF size(300, 10 + tm.height() + 3 + cm.height() + 10);
    // The pixmap is sized in device pixels and tagged with the ratio, so at ratio 2 the 300-wide
    // preview is 600 physical pixels wide.
    QPixmap preview((size * dpr).toSize());
    preview.setDevicePixelRatio(dpr);
    preview.fill(Qt::transparent);
    {
        QPainter p(&preview);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(QPointF(0, 0), size);
        // The half-pixel inset keeps the 1-wide border stroke inside the pixmap.
        FormStyle::fillRounded(p, r.adjusted(0.5, 0.5, -0.5, -0.5), 10, FormStyle::textBackground(palette()),
                             FormStyle::accent(palette(), 0.6), 1);
        // 14 of padding on each side leaves 272 for the text.
        const qreal textWidth = size.width() - 28;
        p.setFont(titleFont);
        p.setPen(FormStyle::primary(palette()));
        p.drawText(QRectF(14, 10, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(phrase.title, Qt::ElideRight, textWidth));
        p.setFont(contentFont);
        p.setPen(FormStyle::secondary(palette()));
        p.drawText(QRectF(14, 10 + tm.height() + 3, textWidth, cm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   cm.elidedText(phrase.content.simplified(), Qt::ElideRight, textWidth));
    }
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(preview);
    drag->setHotSpot(QPoint(20, int(size.height() / 2)));
    // exec blocks until the drag ends; the rows' handlers and eventFilter do the live moves and
    // the drop while it runs.
    drag->exec(Qt::MoveAction);
}

bool PhraseManagerList::eventFilter(QObject *watched, QEvent *event)
{
    // The list's empty area takes a phrase drag of this sheet like a row.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // The drag is accepted only while the model has a dragging id, so drags from elsewhere are
        // refused.
        if (m_model->draggingId()) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returns true either way, so the host and viewport never handle drag events themselves.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!m_model->draggingId()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // A drop on the empty area commits the order just as a drop on a row does.
        m_model->commitDrag();
        return true;
    }
    default:
        // Every other event passes through unchanged.
        return QWidget::eventFilter(watched, event);
    }
}
