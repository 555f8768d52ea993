/*
 * Shows and edits which items are linked to a delivery card, as a QListView backed by
 * CardLinkedItemsModel and drawn by LinkedItemsDelegate. The constructor builds a title bar, a
 * search and account-chip bar, the list, a floating overlay for the first load, and a bottom bar
 * with the change summary and buttons. Readonly pages leave out the tool bar, summary and save, so
 * those pointers stay null. The model's changed signal runs render(), its alerts open a
 * ResultAlertBox, and scrolling or new rows ask for the next page through maybeLoadMore(). The
 * event filter turns clicks and keys on the list into model calls.
 */
#include "UI/Cards/CardLinkedItemsView.h"

#include "Core/ListLoad.h"
#include "Features/Cards/CardLinkedItemsModel.h"
#include "UI/Cards/AccountChips.h"
#include "UI/Cards/LinkedItemsDelegate.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Kind = CardLinkedItemsModel::RowKind;

// The colour of the added count in the bottom summary.
const QColor kGreen(0x34, 0xC7, 0x59);

// A bar of the page: the text background, 24 px inset, a hairline on the
// side that faces the list.
class PageBar : public QWidget
{
public:
    // With lineBelow true, the hairline is on the bottom edge (title and tool bars); with false,
    // it is on the top edge (the bottom bar).
    PageBar(bool lineBelow, QWidget *parent)
        : QWidget(parent)
        , m_lineBelow(lineBelow)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FormStyle::textBackground(palette()));
        // For example, the 58 px title bar draws its line at y 57.
        const int y = m_lineBelow ? height() - 1 : 0;
        p.fillRect(QRect(0, y, width(), 1), FormStyle::primary(palette(), 0.1));
    }

private:
    bool m_lineBelow;
};

} // namespace

CardLinkedItemsView::CardLinkedItemsView(qint64 cardId, const QString &cardName, bool readonly, QWidget *parent)
    : QWidget(parent)
    , m_model(new CardLinkedItemsModel(cardId, cardName, readonly, this))
{
    ListLoad::followShown(this, m_model); // its gentle retry runs while it is on screen
    setObjectName(u"CardLinkedItemsView"_s);
    setMinimumSize(720, 560);
    PageContext::markSelfChrome(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title bar.
    auto *titleBar = new PageBar(true, this);
    titleBar->setFixedHeight(58);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(24, 0, 24, 0);
    titleRow->setSpacing(10);
    m_title = new QLabel(readonly ? u"关联商品"_s : u"管理关联商品"_s, titleBar);
    m_title->setFont(FormStyle::font(17, QFont::DemiBold));
    PageContext::setPageTitle(this, m_title->text());
    titleRow->addWidget(m_title);
    m_subtitle = new QLabel(titleBar);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(FormStyle::font(13));
    m_subtitle->setText(cardName);
    // With its width hint ignored, a long card name cannot widen the window. The label takes
    // whatever width the title leaves and may be cut short.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(m_subtitle, 1);
    column->addWidget(titleBar);

    // Tool bar: the search and the account chips.
    if (!readonly) {
        auto *toolBar = new PageBar(true, this);
        auto *toolColumn = new QVBoxLayout(toolBar);
        toolColumn->setContentsMargins(24, 12, 24, 12);
        toolColumn->setSpacing(10);
        auto *searchRow = new QHBoxLayout;
        searchRow->setSpacing(10);
        m_search = new FormInput(u"按商品 ID 或标题搜索，回车确认"_s, {}, std::nullopt, {}, 340);
        searchRow->addWidget(m_search);
        // Acts on the list as currently filtered. render() relabels it "处理中…" while busy and
        // enables it according to canSelectAll().
        m_selectAll = new FormButton(u"全部关联（当前列表）"_s, FormButton::Look::Plain, [this] { m_model->selectAllMatching(); });
        m_selectAll->setObjectName(u"selectAllMatching"_s);
        searchRow->addWidget(m_selectAll);
        searchRow->addStretch(1);
        toolColumn->addLayout(searchRow);
        m_chips = new AccountChips(toolBar);
        toolColumn->addWidget(m_chips);
        column->addWidget(toolBar);

        connect(m_search, &FormInput::textChanged, this, [this](const QString &text) {
            // Computed before setKeyword replaces the keyword. Typing only stores the keyword and
            // Return runs the search, but emptying a non-empty box reloads at once. For example,
            // deleting "abc" down to "" reloads, while typing "a" into an empty box does not.
            const bool cleared = !m_model->keyword().isEmpty() && text.isEmpty();
            m_model->setKeyword(text);
            if (cleared)
                m_model->reload();
        });
        connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_model->reload(); });
        // A chip passes no account for "全部账号", which the model takes as no account filter.
        connect(m_chips, &AccountChips::picked, this,
                [this](const std::optional<Account> &account) { m_model->select(account); });
    }

    // The list.
    m_list = new QListView(this);
    m_list->setObjectName(u"linkedItemsList"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LinkedItemsDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->viewport()->setAutoFillBackground(false);
    // The viewport receives mouse releases and the list itself receives key presses. eventFilter
    // tells them apart by the watched object.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CardLinkedItemsView::maybeLoadMore);
    // Queued so the view lays out the new rows before maybeLoadMore measures the last row's
    // rectangle.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this] { QTimer::singleShot(0, this, &CardLinkedItemsView::maybeLoadMore); });
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { QTimer::singleShot(0, this, &CardLinkedItemsView::maybeLoadMore); });

    // The overlay is not in the column layout. placeOverlay() centres it over the list and raises
    // it, and render() decides when it shows.
    m_overlay = new QWidget(this);
    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->setContentsMargins(16, 16, 16, 16);
    overlayColumn->setSpacing(8);
    m_overlaySpinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlayColumn->addWidget(m_overlaySpinner, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setFont(FormStyle::font(13));
    overlayColumn->addWidget(m_overlayText);
    // Retry starts the first load again with loadInitial(), not the paging load.
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->loadInitial(); }, m_overlay);
    m_retry->setObjectName(u"linkedRetry"_s);
    overlayColumn->addWidget(m_retry, 0, Qt::AlignHCenter);

    // Bottom bar: the change summary and the buttons.
    auto *bottom = new PageBar(false, this);
    bottom->setFixedHeight(60);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(24, 0, 24, 0);
    bottomRow->setSpacing(12);
    if (!readonly) {
        auto *summary = new QHBoxLayout;
        summary->setSpacing(6);
        m_total = new QLabel(bottom);
        PlainText::setPlain(m_total);
        m_total->setObjectName(u"linkedTotal"_s);
        m_added = new QLabel(bottom);
        PlainText::setPlain(m_added);
        m_removed = new QLabel(bottom);
        PlainText::setPlain(m_removed);
        for (QLabel *label : {m_total, m_added, m_removed}) {
            label->setFont(FormStyle::font(13));
            summary->addWidget(label);
        }
        bottomRow->addLayout(summary);
    }
    bottomRow->addStretch(1);
    m_cancel = new FormButton(readonly ? u"关闭"_s : u"取消"_s, FormButton::Look::Plain, [this] { closePage(); });
    m_cancel->setObjectName(u"linkedCancel"_s);
    bottomRow->addWidget(m_cancel);
    // Escape closes the page from anywhere inside it, like the cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { closePage(); });
    if (!readonly) {
        m_saveSpinner = new Spinner(Spinner::Size::Small, bottom);
        m_saveSpinner->setFixedWidth(64);
        bottomRow->addWidget(m_saveSpinner);
        m_save = new FormButton(u"保存"_s, FormButton::Look::Primary, [this] { m_model->save(); });
        m_save->setObjectName(u"linkedSave"_s);
        bottomRow->addWidget(m_save);
        // The shortcut mirrors the button: it saves only while the button is shown and enabled,
        // which excludes a running save and the time before the first load is ready.
        auto *saveKey = new QShortcut(QKeySequence::Save, this);
        saveKey->setContext(Qt::WidgetWithChildrenShortcut);
        connect(saveKey, &QShortcut::activated, this, [this] {
            if (m_save->isVisible() && m_save->isEnabled())
                m_model->save();
        });
    }
    column->addWidget(bottom);

    connect(m_model, &CardLinkedItemsModel::changed, this, &CardLinkedItemsView::render);
    connect(m_model, &CardLinkedItemsModel::alertRaised, this, &CardLinkedItemsView::showAlert);
    applyColors();
    render();
}

// Places the overlay on every show, since the list's geometry is only settled once laid out; the
// model starts loading on the first show only.
void CardLinkedItemsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeOverlay();
    if (m_started)
        return;
    m_started = true;
    m_model->start();
}

void CardLinkedItemsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the overlay centred as the list changes size.
    placeOverlay();
}

void CardLinkedItemsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void CardLinkedItemsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

// Mouse releases return false, so the list still handles them (selection, current row). Key
// presses that are handled here are consumed.
bool CardLinkedItemsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex at = m_list->indexAt(pos);
        // Non-left clicks and clicks below the last row pass through untouched.
        if (mouse->button() != Qt::LeftButton || !at.isValid())
            return false;
        const CardLinkedItemsModel::RowInfo info = m_model->rowInfo(at.row());
        const QRect rect = m_list->visualRect(at);
        if (info.kind == Kind::LinkedHeader) {
            // The fold and clear targets each grow by 6 px on every side, so a click just outside
            // the drawn control still counts. Clearing also needs an editable page and at least
            // one selected item.
            if (LinkedItemsDelegate::foldRect(rect, info.text).adjusted(-6, -6, 6, 6).contains(pos))
                m_model->setCollapsed(!m_model->isCollapsed());
            else if (!m_model->isReadonly() && !m_model->selected().isEmpty()
                     && LinkedItemsDelegate::clearRect(rect).adjusted(-6, -6, 6, 6).contains(pos))
                m_model->clearLinked();
        } else {
            // Every other row kind goes to the model's activate() with its row number.
            m_model->activate(at.row());
        }
        return false;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = m_list->currentIndex();
        // Space, Return and Enter act on the current row like a click, but without the hit tests,
        // so on the header they always toggle folding.
        if (current.isValid() && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return
                                  || key->key() == Qt::Key_Enter)) {
            if (m_model->rowInfo(current.row()).kind == Kind::LinkedHeader)
                m_model->setCollapsed(!m_model->isCollapsed());
            else
                m_model->activate(current.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Asks for more rows when the last row's top edge lies above the viewport's bottom, that is, when
// the last row is at least partly on screen. For example, with a viewport height of 400, a top of
// 380 loads more and a top of 420 does not. Readonly and hidden pages never page.
void CardLinkedItemsView::maybeLoadMore()
{
    if (m_model->isReadonly() || !isVisible())
        return;
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const QRect last = m_list->visualRect(m_model->index(rows - 1));
    if (last.isValid() && last.top() < m_list->viewport()->height())
        m_model->loadMore();
}

// Prefers the page's own close action and falls back to back navigation. With neither, the call
// does nothing.
void CardLinkedItemsView::closePage()
{
    if (const PageContext::Action pageClose = PageContext::pageClose(this))
        pageClose();
    else if (const PageContext::Action back = PageContext::backAction(this))
        back();
}

// Only a save result closes the page on OK. For any alert, the last callback clears the model's
// alert. The QPointer makes both callbacks do nothing if the page is destroyed while the alert is
// open.
void CardLinkedItemsView::showAlert()
{
    const std::optional<ResultAlert> alert = m_model->alert();
    if (!alert)
        return;
    QPointer<CardLinkedItemsView> self(this);
    std::function<void()> onOk;
    if (alert->outcome == ResultAlert::Outcome::Saved) {
        onOk = [self] {
            if (self)
                self->closePage();
        };
    }
    ResultAlertBox::present(*alert, this, onOk, [self] {
        if (self)
            self->m_model->clearAlert();
    });
}

// Returns text only when both the overlay and its label are visible relative to the page, so a
// hidden message reads as empty.
QString CardLinkedItemsView::overlayText() const
{
    return m_overlay->isVisibleTo(this) && m_overlayText->isVisibleTo(m_overlay) ? m_overlayText->text() : QString();
}

bool CardLinkedItemsView::showsOverlaySpinner() const
{
    return m_overlay->isVisibleTo(this) && m_overlaySpinner->isVisibleTo(m_overlay);
}

// Skips labels that are null on readonly pages and counts that are hidden. For example, two added
// and none removed gives the total and "新增 2".
QStringList CardLinkedItemsView::summary() const
{
    QStringList out;
    for (const QLabel *label : {m_total, m_added, m_removed}) {
        if (label && label->isVisibleTo(this))
            out.append(label->text());
    }
    return out;
}

// The colours follow the palette only; render() runs on every link and
// unlink and leaves them alone.
void CardLinkedItemsView::applyColors()
{
    const QPalette &pal = palette();
    FormStyle::setTextColor(m_title, FormStyle::primary(pal));
    FormStyle::setTextColor(m_subtitle, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_overlayText, FormStyle::red(pal));
    if (m_total) {
        FormStyle::setTextColor(m_total, FormStyle::primary(pal));
        FormStyle::setTextColor(m_added, kGreen);
        FormStyle::setTextColor(m_removed, FormStyle::red(pal));
    }
    m_list->viewport()->update();
}

void CardLinkedItemsView::render()
{
    const bool ready = m_model->isInitialReady();
    const std::optional<QString> error = m_model->initialError();
    // The overlay has three states. While loading it shows only the spinner; after an error it
    // shows the message and Retry; once ready without error it hides.
    m_overlaySpinner->setVisible(!ready && !error);
    m_overlayText->setVisible(bool(error));
    m_overlayText->setText(error.value_or(QString()));
    m_retry->setVisible(bool(error));
    m_overlay->setVisible(!ready || error);

    if (m_selectAll) {
        m_selectAll->setText(m_model->isBusyAll() ? u"处理中…"_s : u"全部关联（当前列表）"_s);
        m_selectAll->setEnabled(m_model->canSelectAll());
        // Accounts and the chosen chip are pushed on every change. The chosen id comes from the
        // model's account filter, and none means all accounts.
        m_chips->setAccounts(m_model->accounts());
        m_chips->setChosen(m_model->accountFilter() ? std::optional<QString>(m_model->accountFilter()->id)
                                                    : std::nullopt);
    }
    if (m_total) {
        // "–" until the linked items are known, as other counts read while loading.
        m_total->setText(u"已关联 "_s + (ready ? QString::number(m_model->selected().size()) : u"–"_s) + u" 个"_s);
        m_added->setText(u"新增 "_s + QString::number(m_model->added()));
        // The added and removed counts show only when they are at least one.
        m_added->setVisible(m_model->added() >= 1);
        m_removed->setText(u"移除 "_s + QString::number(m_model->removed()));
        m_removed->setVisible(m_model->removed() >= 1);
    }
    if (m_save) {
        // During a save, the button gives way to the small spinner in the same slot.
        m_save->setVisible(!m_model->isSaving());
        m_saveSpinner->setVisible(m_model->isSaving());
        m_save->setEnabled(m_model->isInitialReady());
    }
    m_list->viewport()->update();
    // Runs after the visibility changes, so a newly shown overlay gets its place.
    placeOverlay();
}

// Skips a hidden overlay; showEvent and render() call again once it shows. The width is 420 px or
// the list's width if narrower. For example, a 700×400 list at y 118 with an 80 px overlay gives x
// 139 and y 277.
void CardLinkedItemsView::placeOverlay()
{
    if (!m_overlay->isVisibleTo(this))
        return;
    const QRect area = m_list->geometry();
    const int width = std::min(420, area.width());
    const int height = m_overlay->sizeHint().height();
    m_overlay->setGeometry(area.center().x() - width / 2, area.center().y() - height / 2, width, height);
    m_overlay->raise();
}
