/*
 * Shows one buyer's orders for one seller account, driven entirely by a single
 * CustomerOrdersModel. The header has a title, a count, a mode toggle and "完成". The body is a
 * stack of two pages: the order page (a fixed-width list with a state overlay, beside a detail
 * side) and the card-key page. Each time the model emits changed, sync() runs. It refreshes the
 * header and the overlay, rebuilds the rows only when the orders or their keys differ from the
 * last shown snapshot, marks the selected row, and then calls syncDetail() and syncMode() to pick
 * the detail pane and the body page. Loading waits for the first show.
 */
#include "UI/Orders/CustomerOrdersSheet.h"

#include "Core/ToastCenter.h"
#include "Platform/Appearance.h"
#include "Platform/Pasteboard.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/RowButton.h"
#include "UI/Look/SheetReturnKey.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Orders/CustomerOrderRow.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderCardKeysProvider.h"
#include "UI/Orders/OrderCardKeysTab.h"
#include "UI/Orders/OrderEmptyView.h"
#include "UI/Orders/OrderPaneParts.h"
#include "UI/Pages/SheetFrame.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returns a one-pixel divider filled with the palette's Mid role. Only the thickness is fixed
// (height for horizontal, width for vertical), so the other dimension follows the layout it is
// placed in.
QFrame *line(Qt::Orientation orientation, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    if (orientation == Qt::Horizontal)
        frame->setFixedHeight(1);
    else
        frame->setFixedWidth(1);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Mid);
    return frame;
}

// The detail side: white in the light appearance, #1E1E1E in the dark one.
class SheetDetailPane : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The appearance is checked on every paint, so a switch between light and dark shows on
        // the next repaint without any stored state.
        p.fillRect(rect(), Appearance::isDark(this) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF));
    }
};

} // namespace

// Card mode reaches the model only when the card-key provider is available. The model therefore
// never starts in card mode when there is no manager to show.
CustomerOrdersSheet::CustomerOrdersSheet(const QString &accountId, const QString &buyerId,
                                               const QString &chatId, const std::optional<QString> &initialCard,
                                               bool cardMode, QWidget *parent)
    : QWidget(parent)
    , m_model(new CustomerOrdersModel(accountId, buyerId, chatId, initialCard,
                                      cardMode && OrderCardKeysProvider::available(), this))
{
    setObjectName(u"CustomerOrdersSheet"_s);
    setWindowTitle(u"买家订单"_s);
    setMinimumSize(kMinimum);
    PageContext::markSelfChrome(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // ---- header
    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 12, 18, 12);
    header->setSpacing(8);
    m_title = OrderPaneParts::text(QString(), 15, this, QFont::DemiBold);
    header->addWidget(m_title);
    m_count = OrderPaneParts::text(QString(), 12.5, this);
    header->addWidget(m_count);
    header->addStretch(1);
    // The button only flips the model's flag. The model's changed signal then runs sync(), which
    // updates the button's text and symbol and switches the body page.
    m_mode = new FormButton(QString(), FormButton::Look::Plain, [this] { m_model->setCardMode(!m_model->cardMode()); }, this);
    m_mode->setObjectName(u"customerOrdersMode"_s);
    m_mode->setVisible(OrderCardKeysProvider::available());
    header->addWidget(m_mode);
    m_done = new FormButton(u"完成"_s, FormButton::Look::Primary, [this] { finish(); }, this);
    m_done->setObjectName(u"customerOrdersDone"_s);
    header->addWidget(m_done);
    column->addLayout(header);
    column->addWidget(line(Qt::Horizontal, this));
    // "完成" is the default: Return closes the sheet in both modes, except in
    // a text field (a key's note); Escape closes it anywhere.
    SheetReturnKey::install(this, [this] { finish(); });
    // The WidgetWithChildrenShortcut context lets Escape fire while focus is anywhere inside the
    // sheet, including in its child widgets.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &CustomerOrdersSheet::finish);
    escape->setContext(Qt::WidgetWithChildrenShortcut);

    // ---- body
    m_body = new QStackedWidget(this);
    m_orderPage = new QWidget(m_body);
    auto *row = new QHBoxLayout(m_orderPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *listPane = new QWidget(m_orderPage);
    listPane->setFixedWidth(kListWidth);
    auto *listStack = new QStackedLayout(listPane);
    // StackAll keeps the scroll area and the overlay visible together, so the spinner, empty text
    // or failure view sits over the list instead of replacing it. The raise() below keeps the
    // overlay on top.
    listStack->setStackingMode(QStackedLayout::StackAll);
    auto *scroll = new QScrollArea(listPane);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_listContent = new QWidget;
    m_listColumn = new QVBoxLayout(m_listContent);
    m_listColumn->setContentsMargins(0, 6, 0, 6);
    m_listColumn->setSpacing(2);
    // This stretch stays last in the column. rebuildRows() inserts rows at indexes before it,
    // which packs the rows at the top.
    m_listColumn->addStretch(1);
    scroll->setWidget(m_listContent);
    m_listContent->setAutoFillBackground(false);
    listStack->addWidget(scroll);

    m_overlay = new QWidget(listPane);
    auto *overlay = new QVBoxLayout(m_overlay);
    overlay->setContentsMargins(24, 24, 24, 24);
    overlay->setSpacing(10);
    overlay->addStretch(1);
    m_spinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlay->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty = OrderPaneParts::text(u"该买家暂无订单"_s, 13, m_overlay);
    overlay->addWidget(m_empty, 0, Qt::AlignHCenter);
    m_failed = new QWidget(m_overlay);
    auto *failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(8);
    QLabel *failedTitle = OrderPaneParts::text(u"加载失败"_s, 14, m_failed, QFont::DemiBold);
    failed->addWidget(failedTitle, 0, Qt::AlignHCenter);
    m_failedText = OrderPaneParts::text(QString(), 12.5, m_failed);
    m_failedText->setWordWrap(true);
    m_failedText->setAlignment(Qt::AlignCenter);
    failed->addWidget(m_failedText);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->load(); }, m_failed);
    m_retry->setObjectName(u"customerOrdersRetry"_s);
    failed->addWidget(m_retry, 0, Qt::AlignHCenter);
    overlay->addWidget(m_failed);
    overlay->addStretch(1);
    listStack->addWidget(m_overlay);
    m_overlay->raise();
    row->addWidget(listPane);
    row->addWidget(line(Qt::Vertical, m_orderPage));

    m_detailPane = new SheetDetailPane(m_orderPage);
    m_detailStack = new QStackedLayout(m_detailPane);
    // The placeholder is the detail stack's first page and is shown whenever no order is selected.
    m_placeholder = new OrderEmptyView(u"doc.text"_s, u"选择一个订单"_s, u"在左侧选择订单查看详情和操作"_s, m_detailPane);
    m_detailStack->addWidget(m_placeholder);
    row->addWidget(m_detailPane, 1);
    m_body->addWidget(m_orderPage);

    m_cardPage = new QWidget(m_body);
    auto *cardLayout = new QVBoxLayout(m_cardPage);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_cardPage);
    column->addWidget(m_body, 1);

    connect(m_model, &CustomerOrdersModel::changed, this, &CustomerOrdersSheet::sync);
    // Runs once now so the header and overlay match the model before the first show. The actual
    // load waits for showEvent.
    sync();
}

CustomerOrdersSheet::~CustomerOrdersSheet() = default;

SheetFrame *CustomerOrdersSheet::present(QWidget *parent, const QString &accountId, const QString &buyerId,
                                            const QString &chatId, const std::optional<QString> &initialCard,
                                            bool cardMode)
{
    // The sheet is created without a parent; the SheetFrame that wraps it is the one parented to
    // `parent`.
    auto *sheet = new CustomerOrdersSheet(accountId, buyerId, chatId, initialCard, cardMode);
    auto *frame = new SheetFrame(sheet, SheetFrame::SizeClass::Plain, parent);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setMinimumSize(kMinimum);
    frame->resize(kIdeal);
    frame->open();
    return frame;
}

// Walks the model's order list rather than the hash, so the result follows the on-screen order.
// Orders without a row, and repeated order numbers that map to the same row, are skipped.
QList<RowButton *> CustomerOrdersSheet::rows() const
{
    QList<RowButton *> out;
    for (const CustomerOrder &order : m_model->orders()) {
        if (RowButton *row = m_rows.value(order.orderNo); row && !out.contains(row))
            out.append(row);
    }
    return out;
}

// isVisibleTo(this) ignores whether the sheet itself is shown, so this works before the sheet is
// displayed. sync() makes at most one of the three visible: failed requires not loading, and empty
// requires neither loading nor failed.
QString CustomerOrdersSheet::listState() const
{
    if (m_spinner->isVisibleTo(this))
        return u"spinner"_s;
    if (m_failed->isVisibleTo(this))
        return u"failed"_s;
    if (m_empty->isVisibleTo(this))
        return u"empty"_s;
    return {};
}

QString CustomerOrdersSheet::failureText() const { return m_failedText->text(); }

// Returns null once the menu has closed and deleted itself, because the QPointer then clears.
QMenu *CustomerOrdersSheet::rowMenu() const { return qobject_cast<QMenu *>(m_rowMenu.data()); }

void CustomerOrdersSheet::copyOrderNumber(const QString &orderNo)
{
    Pasteboard::copy(orderNo);
    ToastCenter::shared().confirmCopy(u"已复制"_s);
}

// m_started makes the first show the only one that starts a load; hiding and showing again does
// not reload.
void CustomerOrdersSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_model->load();
}

void CustomerOrdersSheet::finish()
{
    // When a page context offers a close action, that action closes the sheet. Otherwise the
    // widget closes itself.
    if (const PageContext::Action closeSheet = PageContext::pageClose(this))
        closeSheet();
    else
        QWidget::close();
}

void CustomerOrdersSheet::sync()
{
    m_title->setText(m_model->title());
    m_count->setText(m_model->countText());
    m_count->setVisible(!m_model->countText().isEmpty());
    FormStyle::setTextColor(m_count, FormStyle::secondary(palette()));
    m_mode->setText(m_model->modeButtonTitle());
    m_mode->setSymbol(m_model->cardMode() ? u"chevron.left"_s : u"key.horizontal"_s);
    m_mode->updateGeometry();

    const bool loading = m_model->loading();
    // A failure counts only while nothing is loading. Pressing "重试" therefore replaces the old
    // error with the spinner.
    const bool failed = !loading && m_model->failure().has_value();
    m_spinner->setVisible(loading);
    m_failed->setVisible(failed);
    m_failedText->setText(m_model->failure().value_or(QString()));
    // The failure text is set even when there is no failure, but it is shown only for a failure
    // with a non-empty message.
    m_failedText->setVisible(failed && !m_failedText->text().isEmpty());
    m_empty->setVisible(!loading && !failed && m_model->orders().isEmpty());
    FormStyle::setTextColor(m_empty, FormStyle::secondary(palette()));
    FormStyle::setTextColor(m_failedText, FormStyle::secondary(palette()));
    // The overlay lets clicks through to the rows except while the failure view is up. In that
    // case "重试" must receive the click.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, !failed);

    // Rows are rebuilt only when the model's orders or card map differ from the last snapshot.
    // changeEvent clears the snapshot to force a rebuild.
    if (m_model->orders() != m_shownOrders || m_model->cardByOrder() != m_shownCards)
        rebuildRows();
    // Every row's selected state is reset on each sync, so exactly the row whose number equals the
    // selection is marked. No row is marked when the selection is empty.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setSelected(m_model->selected() == it.key());
    syncDetail();
    syncMode();
}

void CustomerOrdersSheet::rebuildRows()
{
    // The snapshot is taken first so the next sync() compares against what this rebuild shows.
    m_shownOrders = m_model->orders();
    m_shownCards = m_model->cardByOrder();
    delete m_rowMenu; // it acted for a row that is going
    // Deleting a row widget also removes it from m_listColumn. Only the trailing stretch remains,
    // which is why insertion restarts at index 0.
    for (RowButton *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    int at = 0;
    for (const CustomerOrder &order : std::as_const(m_shownOrders)) {
        // When the model lists the same order number twice, the first occurrence gets the row.
        if (m_rows.contains(order.orderNo))
            continue; // one row per order number
        auto *content = new CustomerOrderRow(order, m_model->cardsOf(order.orderNo), m_listContent);
        // The row content's width leaves kInset + 10 on each side of the 330-wide list.
        content->setPreferredWidth(kListWidth - 2 * (RowButton::kInset + 10));
        auto *row = new RowButton(content, m_listContent);
        row->setAccessibleName(order.itemTitle);
        const QString number = order.orderNo;
        // The order number is captured by value, so a click selects by number. Because the row is
        // the sender, the connection goes away with the row.
        connect(row, &QAbstractButton::clicked, this, [this, number] { m_model->setSelected(number); });
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row, number](const QPoint &pos) {
            // The menu belongs to its row and does not block: rows are built
            // again whenever the orders or their keys change, and a menu
            // left open then goes with the row it acted for.
            delete m_rowMenu;
            auto *menu = new QMenu(row);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // copyOrderNumber is static, so the action needs only the captured number and not the
            // row or the sheet.
            QAction *copy = menu->addAction(u"复制订单号"_s, [number] { copyOrderNumber(number); });
            copy->setObjectName(u"copyOrderNo"_s);
            m_rowMenu = menu;
            menu->popup(row->mapToGlobal(pos));
        });
        // Inserting at a running index places rows in model order, above the stretch.
        m_listColumn->insertWidget(at++, row);
        m_rows.insert(number, row);
    }
}

// Each selected order number gets its own detail pane. Re-syncing with the same selection reuses
// the existing pane, so its loaded state survives. A different number deletes the old pane and
// builds a new one.
void CustomerOrdersSheet::syncDetail()
{
    const std::optional<QString> &selected = m_model->selected();
    if (!selected) {
        // With no selection the stack shows the placeholder. The last pane stays in the stack, so
        // reselecting the same order reuses it.
        m_detailStack->setCurrentWidget(m_placeholder);
        return;
    }
    if (!m_detail || m_detailOrder != *selected) {
        delete m_detail;
        std::function<void()> openCards;
        // Without the provider, openCards stays an empty std::function.
        if (OrderCardKeysProvider::available())
            openCards = [this] { m_model->setCardMode(true); };
        m_detail = new OrderDetailPane(*selected, openCards, m_detailPane);
        m_detailOrder = *selected;
        m_detailStack->addWidget(m_detail);
    }
    m_detailStack->setCurrentWidget(m_detail);
}

void CustomerOrdersSheet::syncMode()
{
    // Card mode shows only if the provider is also available. A model flag set any other way keeps
    // the order page.
    const bool cards = m_model->cardMode() && OrderCardKeysProvider::available();
    if (cards) {
        // With no selection, the manager is given an empty order number.
        const QString current = m_model->selected().value_or(QString());
        if (m_cardManager && m_cardManagerOrder != current) {
            // The same buyer's keys: the manager stays (and keeps the key
            // chosen in it); only the order it heads "本订单" changes.
            m_cardManagerOrder = current;
            // The provider returns a plain QWidget. Only an OrderCardKeysTab is told about the new
            // current order.
            if (auto *tab = qobject_cast<OrderCardKeysTab *>(m_cardManager.data()))
                tab->setCurrentOrderNo(current);
        }
        // The manager is built once per sheet. If create() returns null, the card page stays empty
        // and the next sync() tries again.
        if (!m_cardManager) {
            m_cardManagerOrder = current;
            OrderCardKeysProvider::Args args;
            args.accountId = m_model->accountId();
            args.buyerId = m_model->buyerId();
            args.currentOrderNo = current;
            args.listWidth = kListWidth;
            const QPointer<CustomerOrdersModel> model(m_model);
            // The callback holds a QPointer to the model, so a call after the model is gone does
            // nothing.
            args.onBack = [model] {
                if (model)
                    model->setCardMode(false);
            };
            args.initialCode = m_model->initialCard();
            m_cardManager = OrderCardKeysProvider::create(args, m_cardPage);
            if (m_cardManager)
                m_cardPage->layout()->addWidget(m_cardManager);
        }
        m_body->setCurrentWidget(m_cardPage);
    } else {
        m_body->setCurrentWidget(m_orderPage);
    }
}

void CustomerOrdersSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole sheet with the appearance's text background; the detail side paints over its
    // own area.
    p.fillRect(rect(), Appearance::textBackground(this));
}

void CustomerOrdersSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_rebuildQueued merges several palette changes that arrive together into one queued rebuild.
    if (event->type() == QEvent::PaletteChange && !m_rebuildQueued) {
        // Badge and time colours are taken when the rows are built: build
        // them again once the children have the new palette too.
        m_rebuildQueued = true;
        // The zero-delay timer runs after the current event has been handled, when the children
        // also carry the new palette. Clearing both snapshots then makes sync() rebuild every row.
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            m_shownOrders.clear();
            m_shownCards.clear();
            sync();
        });
    }
}
