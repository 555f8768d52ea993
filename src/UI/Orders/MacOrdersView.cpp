#include "UI/Orders/MacOrdersView.h"

#include "Core/ChatStore.h"
#include "Core/Color.h"
#include "Features/Orders/OrderListModel.h"
#include "Features/Orders/OrdersViewModel.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Form/MFButton.h"
#include "UI/Form/MFMenu.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSearchBox.h"
#include "UI/Look/MacSpinner.h"
#include "UI/Orders/MacOrderDetailView.h"
#include "UI/Orders/OrderAccountLabel.h"
#include "UI/Orders/OrderEmptyView.h"
#include "UI/Orders/OrderListView.h"
#include "UI/Orders/OrderStatusChips.h"
#include "UI/Pages/MacTitleBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool isOrdersRefreshKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_R
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

MacOrdersView::MacOrdersView(ChatStore *chat, QWidget *parent)
    : QWidget(parent)
    , m_vm(new OrdersViewModel(this))
    , m_model(new OrderListModel(m_vm, chat, this))
    , m_chat(chat)
{
    setObjectName(u"MacOrdersView"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The list column.
    m_column = new QWidget(this);
    m_column->setObjectName(u"ordersColumn"_s);
    m_column->setFixedWidth(kColumnWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new MacTitleBar(u"订单"_s, m_column);
    m_accountLabel = new OrderAccountLabel;
    m_accountMenu = new MFMenu({}, 200, Qt::BottomEdge, m_accountLabel, m_bar);
    m_accountMenu->setObjectName(u"ordersAccountMenu"_s);
    m_accountMenu->setItemsProvider([this] {
        QList<MFMenuItem> items;
        MFMenuItem::ActionOptions all;
        all.checked = m_vm->accountId().isEmpty();
        items.append(MFMenuItem::action(u"全部账号"_s, [this] { chooseAccount(QString()); }, all));
        items.append(MFMenuItem::divider());
        for (const Account &account : m_vm->accounts()) {
            MFMenuItem::ActionOptions options;
            options.checked = m_vm->accountId() == account.id;
            const QString id = account.id;
            items.append(MFMenuItem::action(account.remark.isEmpty() ? account.id : account.remark,
                                            [this, id] { chooseAccount(id); }, options));
        }
        return items;
    });
    m_bar->addTrailing(m_accountMenu);
    m_refresh = new QToolButton(m_bar);
    m_refresh->setObjectName(u"ordersRefresh"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(u"刷新（Ctrl+R）"_s);
    m_refresh->setAccessibleName(u"刷新"_s);
    m_refresh->setIconSize(QSize(15, 15));
    m_refresh->setFixedSize(28, 28);
    m_refresh->setFocusPolicy(Qt::TabFocus);
    m_bar->addTrailing(m_refresh);
    column->addWidget(m_bar);

    auto *filters = new QWidget(m_column);
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(12, 10, 12, 10);
    filterColumn->setSpacing(8);
    m_search = new MacSearchBox(u"订单号 / 商品ID / 买家ID"_s, false, filters);
    m_search->setObjectName(u"ordersSearch"_s);
    filterColumn->addWidget(m_search);
    m_chips = new OrderStatusChips(filters);
    m_chips->setObjectName(u"ordersChips"_s);
    filterColumn->addWidget(m_chips);
    column->addWidget(filters);

    m_listArea = new QWidget(m_column);
    auto *listColumn = new QVBoxLayout(m_listArea);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_list = new OrderListView(m_model, m_listArea);
    listColumn->addWidget(m_list, 1);
    m_moreSpinner = new MacSpinner(MacSpinner::Size::Small, m_listArea);
    m_moreSpinner->setObjectName(u"ordersMoreSpinner"_s);
    auto *moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(8, 8, 8, 8);
    moreRow->addStretch(1);
    moreRow->addWidget(m_moreSpinner);
    moreRow->addStretch(1);
    listColumn->addLayout(moreRow);
    column->addWidget(m_listArea, 1);

    // The state over the list: a spinner, the error with "重试", or the empty text.
    m_overlay = new QWidget(m_listArea);
    m_overlay->setObjectName(u"ordersOverlay"_s);
    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->setContentsMargins(16, 16, 16, 16);
    overlayColumn->setSpacing(8);
    m_overlaySpinner = new MacSpinner(MacSpinner::Size::Regular, m_overlay);
    overlayColumn->addWidget(m_overlaySpinner, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setObjectName(u"ordersOverlayText"_s);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setFont(MFStyle::font(13));
    overlayColumn->addWidget(m_overlayText, 0, Qt::AlignHCenter);
    m_retry = new MFButton(u"重试"_s, MFButton::Look::Plain, [this] { requestReload(); }, m_overlay);
    m_retry->setObjectName(u"ordersRetry"_s);
    overlayColumn->addWidget(m_retry, 0, Qt::AlignHCenter);

    row->addWidget(m_column);
    row->addWidget(new Hairline(Qt::Vertical, this));

    // The detail side.
    m_detailHost = new QWidget(this);
    m_detailHost->setObjectName(u"ordersDetail"_s);
    m_detailLayout = new QVBoxLayout(m_detailHost);
    m_detailLayout->setContentsMargins(0, kDetailTop, 0, 0);
    m_detailLayout->setSpacing(0);
    m_emptyDetail = new OrderEmptyView(u"doc.text"_s, u"选择一个订单"_s, u"从左侧选择订单查看详情和操作"_s, m_detailHost);
    m_detailLayout->addWidget(m_emptyDetail);
    row->addWidget(m_detailHost, 1);

    connect(m_vm, &OrdersViewModel::changed, this, &MacOrdersView::render);
    connect(m_vm, &OrdersViewModel::accountsChanged, this, &MacOrdersView::render);
    connect(m_model, &QAbstractItemModel::modelReset, this, &MacOrdersView::render);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MacOrdersView::render);
    if (chat)
        connect(chat, &ChatStore::accountsChanged, this, &MacOrdersView::render);

    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) { m_vm->setSearch(text); });
    connect(m_search, &MacSearchBox::submitted, this, [this] { requestReload(); });
    connect(m_chips, &OrderStatusChips::picked, this, [this](const QString &status) {
        m_vm->setStatus(status);
        m_chips->setStatus(status);
        requestReload();
    });
    connect(m_refresh, &QToolButton::clicked, this, [this] { requestReload(); });
    connect(m_list, &OrderListView::orderChosen, this, [this](const QString &orderId) { select(orderId); });
    connect(m_list, &OrderListView::lastRowVisible, this, [this] {
        if (!m_vm->orders().isEmpty())
            m_vm->loadMore();
    });

    applyColors();
    render();
}

MacOrdersView::~MacOrdersView()
{
    // Answers still under way have no list to fill any more, and nothing the
    // model says while it goes reaches this half-gone screen.
    m_vm->cancelRequests();
    disconnect(m_vm, nullptr, this, nullptr);
}

QCoro::Task<void> MacOrdersView::start()
{
    const QPointer<MacOrdersView> self(this);
    m_starting = m_vm->orders().isEmpty();
    render();
    QCoro::Task<void> accounts = m_vm->loadAccountsIfNeeded();
    co_await std::move(accounts);
    if (!self)
        co_return;
    m_starting = false;
    if (m_vm->orders().isEmpty()) {
        QCoro::Task<void> first = m_vm->reload();
        co_await std::move(first);
    }
}

void MacOrdersView::requestReload()
{
    m_vm->reload();
}

void MacOrdersView::chooseAccount(const QString &accountId)
{
    m_vm->setAccountId(accountId);
    render();
    requestReload();
}

void MacOrdersView::select(const QString &orderId)
{
    if (orderId.isEmpty() || orderId == m_selected)
        return;
    m_selected = orderId;
    m_list->setSelectedOrderId(orderId);
    showDetail();
}

MacOrderDetailView *MacOrdersView::detail() const
{
    return m_detail.data();
}

void MacOrdersView::showDetail()
{
    // A new order number gets a pane of its own, which loads that order.
    if (m_detail) {
        m_detailLayout->removeWidget(m_detail);
        m_detail->hide();
        m_detail->deleteLater();
    }
    m_emptyDetail->setVisible(m_selected.isEmpty());
    if (m_selected.isEmpty())
        return;
    m_detail = new MacOrderDetailView(m_selected, {}, m_detailHost);
    m_detailLayout->addWidget(m_detail);
    m_detail->show();
}

QString MacOrdersView::listState() const
{
    if (!m_overlay->isVisibleTo(m_listArea))
        return {};
    if (m_overlaySpinner->isVisibleTo(m_overlay))
        return u"spinner"_s;
    return m_retry->isVisibleTo(m_overlay) ? u"error"_s : u"empty"_s;
}

QString MacOrdersView::errorText() const
{
    return listState() == u"error"_s ? m_overlayText->text() : QString();
}

bool MacOrdersView::showsMoreSpinner() const
{
    return m_moreSpinner->isVisibleTo(m_listArea);
}

void MacOrdersView::render()
{
    const QString accountText =
        m_vm->accountId().isEmpty() ? u"全部账号"_s : m_vm->accountName(m_vm->accountId());
    m_accountLabel->setText(accountText);
    m_accountMenu->setToolTip(m_vm->accountId().isEmpty() ? u"按账号筛选"_s
                                                          : (u"账号："_s + accountText).toHtmlEscaped());
    m_accountMenu->setAccessibleName(u"账号："_s + accountText);
    m_accountMenu->updateGeometry();
    m_chips->setStatus(m_vm->status());

    const bool empty = m_vm->orders().isEmpty();
    // Until the first page is asked for, the spinner stands for it.
    const bool loading = m_vm->loading() || m_starting;
    const std::optional<QString> &error = m_vm->error();
    const QPalette &pal = palette();
    if (empty && loading) {
        m_overlaySpinner->show();
        m_overlayText->hide();
        m_retry->hide();
        m_overlay->show();
    } else if (empty && error) {
        m_overlaySpinner->hide();
        m_overlayText->setText(*error);
        m_overlayText->setStyleSheet(u"color: %1;"_s.arg(MFStyle::red(pal).name()));
        m_overlayText->show();
        m_retry->show();
        m_overlay->show();
    } else if (empty) {
        m_overlaySpinner->hide();
        m_overlayText->setText(u"暂无订单"_s);
        m_overlayText->setStyleSheet(u"color: %1;"_s.arg(MFStyle::secondary(pal).name(QColor::HexArgb)));
        m_overlayText->show();
        m_retry->hide();
        m_overlay->show();
    } else {
        m_overlay->hide();
    }
    m_moreSpinner->setVisible(m_vm->loading() && !empty);
    placeOverlay();
}

void MacOrdersView::placeOverlay()
{
    if (!m_overlay->isVisibleTo(m_listArea))
        return;
    const int width = std::max(0, m_listArea->width() - 24);
    m_overlayText->setMaximumWidth(width);
    m_overlay->adjustSize();
    const QSize size(std::min(m_overlay->width(), m_listArea->width()), m_overlay->height());
    m_overlay->setGeometry(QRect(QPoint((m_listArea->width() - size.width()) / 2,
                                        (m_listArea->height() - size.height()) / 2),
                                 size));
    m_overlay->raise();
}

bool MacOrdersView::event(QEvent *event)
{
    // Ctrl+R refreshes this list while the focus is in the section, ahead of
    // the window's own Ctrl+R (the conversations' refresh).
    if (event->type() == QEvent::ShortcutOverride && isOrdersRefreshKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MacOrdersView::keyPressEvent(QKeyEvent *event)
{
    if (isOrdersRefreshKey(event)) {
        requestReload();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MacOrdersView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeOverlay();
    if (m_started)
        return;
    m_started = true;
    start();
}

void MacOrdersView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void MacOrdersView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void MacOrdersView::applyColors()
{
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, MFStyle::primary(palette(), 0.75)));
    render();
    update();
}

void MacOrdersView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
    p.fillRect(m_detailHost->geometry(), Color::pageBackground().resolve(this));
}
