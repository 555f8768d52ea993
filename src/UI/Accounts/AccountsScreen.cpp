/*
 * The accounts screen: a fixed-width left column holds a title bar with refresh, sort and QR-login
 * buttons, a search box, an error banner and the account list, and the right side shows either a
 * placeholder or a page stack for the selected account. AccountsViewModel owns the data,
 * AccountListModel adapts it for the list, and AccountRow paints each row. The selection is kept
 * as an account id, not a row, and syncSelection applies it to the list again after resets and
 * inserts; m_syncing stops that programmatic change from feeding back into select. Pages pushed
 * from the detail view stack up in m_nav, each with a focus memo to restore when it is popped, and
 * showing the last row requests the next page.
 */
#include "UI/Accounts/AccountsScreen.h"

#include "Core/ListLoad.h"
#include "Features/Accounts/AccountsViewModel.h"
#include "UI/Accounts/AccountDetailView.h"
#include "Features/Accounts/AccountListModel.h"
#include "UI/Accounts/AccountSortSheet.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/ListPaging.h"
#include "UI/Accounts/AccountsUnavailableView.h"
#include "UI/Accounts/QRLoginView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormPage.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Accounts/AccountRow.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/PageFrame.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/PageContext.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The QR login's success action: the list reloads before the sheet closes.
QCoro::Task<void> reloadList(QPointer<AccountsViewModel> vm)
{
    // The view model may already be gone when the QR login succeeds; the reload is awaited only
    // while it is alive.
    if (vm)
        co_await vm->reload();
}

// Icon buttons are 28 px squares that take focus by Tab but not by a click, and their tooltip
// doubles as the accessible name.
QToolButton *iconButton(const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIconSize(QSize(16, 16));
    b->setFixedSize(28, 28);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

AccountsScreen::AccountsScreen(ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_vm(new AccountsViewModel(this))
    , m_rows(new AccountListModel(m_vm, this))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"AccountsScreen"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // ---- left column
    auto *column = new QWidget(this);
    column->setFixedWidth(kColumnWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_bar = new TitleBar(u"账号"_s, column);
    m_refresh = iconButton(u"刷新"_s, m_bar);
    m_sort = iconButton(u"账号排序"_s, m_bar);
    m_qr = iconButton(u"扫码登录新账号"_s, m_bar);
    m_bar->addTrailing(m_refresh);
    m_bar->addTrailing(m_sort);
    m_bar->addTrailing(m_qr);
    stack->addWidget(m_bar);

    auto *searchRow = new QWidget(column);
    auto *searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 10, 12, 10);
    m_search = new SearchBox(u"搜索账号ID"_s, false, searchRow);
    searchLayout->addWidget(m_search);
    stack->addWidget(searchRow);

    // A failed reload or further page over the rows shown: the error with 重试.
    m_banner = new ListBanner(u"accounts"_s, [this] { m_vm->reload(); }, column);
    // The banner's retry and the overlay's 重试 both call the same reload.
    stack->addWidget(m_banner);

    auto *listArea = new QWidget(column);
    auto *grid = new QGridLayout(listArea);
    grid->setContentsMargins(0, 4, 0, 4);
    m_list = new QListView(listArea);
    m_list->setModel(m_rows);
    ListPaging::topOnReset(m_list, m_rows); // the rows of another keyword start at the top
    m_delegate = new AccountRow(store, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(1); // 2 px between rows
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    m_list->setAccessibleName(u"账号列表"_s);
    m_list->viewport()->setAutoFillBackground(false);
    grid->addWidget(m_list, 0, 0);

    m_overlay = new QWidget(listArea);
    auto *overlay = new QVBoxLayout(m_overlay);
    overlay->setSpacing(8);
    m_spinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlay->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_errorBox = new QWidget(m_overlay);
    auto *errorColumn = new QVBoxLayout(m_errorBox);
    errorColumn->setSpacing(8);
    m_errorText = new QLabel(m_errorBox);
    PlainText::setPlain(m_errorText); // often the server's own message
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorText->setFont(Appearance::font(13));
    // The error text wraps 40 px narrower than the column, so it never touches the column's edges.
    m_errorText->setMaximumWidth(kColumnWidth - 40);
    errorColumn->addWidget(m_errorText, 0, Qt::AlignCenter);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->reload(); }, m_errorBox);
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    overlay->addWidget(m_errorBox, 0, Qt::AlignCenter);
    m_emptyText = new QLabel(u"暂无账号"_s, m_overlay);
    m_emptyText->setFont(Appearance::font(13));
    overlay->addWidget(m_emptyText, 0, Qt::AlignCenter);
    // The overlay shares the list's grid cell and is centred over it, covering only the middle of
    // the list area.
    grid->addWidget(m_overlay, 0, 0, Qt::AlignCenter);
    stack->addWidget(listArea, 1);
    row->addWidget(column);

    row->addWidget(new Hairline(Qt::Vertical, this));

    // ---- detail side
    m_side = new QStackedWidget(this);
    // Index 0 of the side stack: shown whenever no existing account is selected.
    m_placeholder = new AccountsUnavailableView(u"person.2"_s, u"选择一个账号"_s, u"从左侧选择账号查看和修改设置"_s, m_side);
    m_side->addWidget(m_placeholder);
    m_nav = new QStackedWidget;
    m_pageFrame = new PageFrame(m_nav, kDetailMaxWidth, false, m_side);
    m_side->addWidget(m_pageFrame);
    row->addWidget(m_side, 1);

    // ---- wiring
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_vm->reload(); });
    connect(m_sort, &QToolButton::clicked, this, &AccountsScreen::openSortSheet);
    connect(m_qr, &QToolButton::clicked, this, &AccountsScreen::openQRLogin);
    // Each keystroke sets the keyword on the view model; submitting the search reloads.
    connect(m_search, &SearchBoxBase::textChanged, m_vm, &AccountsViewModel::setKeyword);
    connect(m_search, &SearchBox::submitted, this, [this] { m_vm->reload(); });
    // Clicks, activation and keyboard selection all go through select with the row's id, so the
    // selection survives a reorder.
    const auto activate = [this](const QModelIndex &index) {
        if (index.isValid())
            select(index.data(AccountListModel::IdRole).toString());
    };
    connect(m_list, &QListView::clicked, this, activate);
    connect(m_list, &QListView::activated, this, activate);
    // Arrow keys move the highlighted row: that row becomes the selection.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, activate](const QItemSelection &selected) {
                // m_syncing is true while syncSelection sets the highlight, so that programmatic
                // change is not taken as a new pick.
                if (!m_syncing && !selected.indexes().isEmpty())
                    activate(selected.indexes().first());
            });

    // Every view-model change re-renders the overlay and the detail side; renderDetail builds a
    // new page stack only when the selected id changes.
    connect(m_vm, &AccountsViewModel::changed, this, [this] {
        renderState();
        renderDetail();
    });
    // After a reset, an insert or a change in scroll range, the highlight is put back on the
    // selected id, and the load-more check waits one event-loop turn so that it sees row positions
    // after layout.
    const auto later = [this] {
        syncSelection();
        QTimer::singleShot(0, this, &AccountsScreen::maybeLoadMore);
    };
    connect(m_rows, &QAbstractItemModel::modelReset, this, later);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, later);
    // Scrolling alone only checks whether the last row has come into view.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &AccountsScreen::maybeLoadMore);
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, later);

    // The icons and overlay are rendered once here; afterwards palette and model changes keep them
    // current.
    refreshIcons();
    renderState();
    renderDetail();
}

AccountsScreen::~AccountsScreen() = default;

void AccountsScreen::refreshIcons()
{
    const QColor c = FormStyle::secondary(palette());
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, c));
    m_sort->setIcon(Icons::tinted(u"arrow.up.arrow.down"_s, c));
    m_qr->setIcon(Icons::tinted(u"qrcode.viewfinder"_s, c));
    QPalette error = m_errorText->palette();
    error.setColor(QPalette::WindowText, FormStyle::red(palette()));
    m_errorText->setPalette(error);
    QPalette empty = m_emptyText->palette();
    empty.setColor(QPalette::WindowText, FormStyle::secondary(palette()));
    m_emptyText->setPalette(empty);
}

void AccountsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshIcons();
        renderState();
    }
}

// Each show reloads only while no accounts are held; a list that is already filled is kept as it
// is.
void AccountsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_vm->accounts().isEmpty())
        m_vm->reload();
}

void AccountsScreen::select(const QString &id)
{
    m_selectedId = id;
    syncSelection();
    renderDetail();
}

void AccountsScreen::syncSelection()
{
    // The list's highlight follows the selected id wherever its row is now.
    m_syncing = true;
    // No selection, or an id the view model no longer finds, clears the highlight instead of
    // leaving a stale row marked.
    const qsizetype row = m_selectedId ? m_vm->indexOf(*m_selectedId) : -1;
    QItemSelectionModel *selection = m_list->selectionModel();
    if (row < 0) {
        selection->clearSelection();
    } else {
        const QModelIndex at = m_rows->index(int(row));
        selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    }
    m_syncing = false;
}

QString AccountsScreen::stateText() const
{
    // The overlay message currently on screen: the error takes precedence over the empty text, and
    // an empty string means neither is shown.
    if (!m_errorBox->isHidden())
        return m_errorText->text();
    if (!m_emptyText->isHidden())
        return m_emptyText->text();
    return {};
}

bool AccountsScreen::showsSpinner() const
{
    return !m_spinner->isHidden();
}

bool AccountsScreen::showsPlaceholder() const
{
    return m_side->currentWidget() == m_placeholder;
}

AccountDetailView *AccountsScreen::detail() const
{
    return m_detail;
}

QWidget *AccountsScreen::topPage() const
{
    // Null while the placeholder is shown; otherwise the page on top of the stack, which is the
    // detail view when nothing is pushed.
    return m_side->currentWidget() == m_pageFrame ? m_nav->currentWidget() : nullptr;
}

int AccountsScreen::stackDepth() const
{
    return m_nav->count();
}

void AccountsScreen::renderState()
{
    // The overlay covers the list only when it has no rows: a spinner while loading, else the
    // error with 重试 if there is one, else 暂无账号. Loading with 20 rows already shown gives no
    // overlay at all.
    const bool empty = m_vm->accounts().isEmpty();
    const bool spinning = m_vm->loading() && empty;
    const bool failed = !spinning && empty && m_vm->error().has_value();
    const bool none = !spinning && !failed && empty;
    m_spinner->setVisible(spinning);
    m_errorBox->setVisible(failed);
    // The error text is set even while hidden, so a later change that shows the box never shows an
    // old message.
    m_errorText->setText(m_vm->error().value_or(QString()));
    m_emptyText->setVisible(none);
    m_overlay->setVisible(spinning || failed || none);
    // The banner gets whether rows exist along with the current error.
    m_banner->render(!empty, QString(), m_vm->error(), palette());
}

void AccountsScreen::renderDetail()
{
    const std::optional<Account> selected = m_selectedId ? m_vm->account(*m_selectedId) : std::nullopt;
    // An unselected or vanished account shows the placeholder; m_detail is kept, so selecting the
    // same id again reuses its stack.
    if (!selected) {
        m_side->setCurrentWidget(m_placeholder);
        return;
    }
    if (!m_detail || m_detailId != selected->id) {
        // Another account: a new stack; pages pushed for the old one go.
        while (m_nav->count() > 0) {
            QWidget *page = m_nav->widget(m_nav->count() - 1);
            m_nav->removeWidget(page);
            page->deleteLater();
        }
        // The focus memos belonged to the pages that were removed, so they are dropped with them.
        m_navFocus.clear();
        m_detailId = selected->id;
        // The detail view is built from the account as it is found now; later view-model changes
        // for the same id do not rebuild it, and its edits come back through update.
        m_detail = new AccountDetailView(*selected);
        m_detail->setPushAction([this](QWidget *page) { pushPage(page); });
        connect(m_detail, &AccountDetailView::accountChanged, m_vm, &AccountsViewModel::update);
        m_nav->addWidget(m_detail);
        m_nav->setCurrentWidget(m_detail);
    }
    m_side->setCurrentWidget(m_pageFrame);
}

void AccountsScreen::pushPage(QWidget *page)
{
    if (!page)
        return;
    QPointer<QWidget> pushed(page);
    // Back pops only while this page still exists and is on top, so a back action from a buried or
    // deleted page does nothing.
    const PageContext::Action back = [this, pushed] {
        if (pushed && m_nav->currentWidget() == pushed)
            popPage();
    };
    PageContext::setBackAction(page, back);
    // An edit page's own "返回" (and its pop after a save) goes the same way.
    if (auto *form = qobject_cast<FormPage *>(page))
        form->setDismiss(back);
    // One memo per push records where the keyboard was on the page beneath; popPage restores the
    // most recent one.
    m_navFocus.append(FocusMemo::take(m_nav->currentWidget()));
    m_nav->addWidget(page);
    m_nav->setCurrentWidget(page);
}

void AccountsScreen::popPage()
{
    // The detail view at the bottom of the stack is never popped.
    if (m_nav->count() < 2)
        return;
    QWidget *top = m_nav->widget(m_nav->count() - 1);
    m_nav->removeWidget(top);
    // Hidden at once so the page does not linger on screen before deleteLater runs.
    top->hide();
    top->deleteLater();
    m_nav->setCurrentIndex(m_nav->count() - 1);
    // The link card that opened the page has the keyboard again.
    if (!m_navFocus.isEmpty())
        m_navFocus.takeLast().restore();
}

// The next page is requested only while the last row is at least partly inside the viewport. With
// 20 short rows that all fit, it loads at once, and each rowsInserted checks again until the
// viewport is filled or canLoadMore turns false.
void AccountsScreen::maybeLoadMore()
{
    const int rows = m_rows->rowCount();
    if (rows == 0 || !m_vm->canLoadMore())
        return;
    const QRect last = m_list->visualRect(m_rows->index(rows - 1));
    if (last.isValid() && last.intersects(m_list->viewport()->rect()))
        m_vm->loadMore();
}

void AccountsScreen::openSortSheet()
{
    QPointer<AccountsViewModel> vm(m_vm);
    // A saved order reloads the list so that it shows the new order; the QPointer skips the reload
    // if the view model is gone.
    AccountSortSheet::present(this, [vm](const QStringList &) {
        if (vm)
            vm->reload();
    });
}

void AccountsScreen::openQRLogin()
{
    QPointer<AccountsViewModel> vm(m_vm);
    // The success action is the reloadList task, so the list has been refreshed by the time the QR
    // sheet closes.
    QRLoginView::present(this, [vm] { return reloadList(vm); });
}
