#include "UI/Publishing/PublishLogsView.h"

#include "Core/ResultAlert.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "Platform/Icons.h"
#include "UI/Look/ConfirmDialog.h"
#include "UI/Look/FilterPill.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSpinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Publishing/PublishLogCard.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QColor logsBackground(const QPalette &pal)
{
    return MFStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

// "清理": a capsule on the control background.
class LogsClearButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return QSize(fm.horizontalAdvance(text()) + iconSize().width() + 6 + 24, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        MFStyle::fillRounded(p, r, r.height() / 2, MFStyle::primary(palette(), underMouse() ? 0.1 : 0.06));
        const QRect iconRect(12, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
        icon().paint(&p, iconRect);
        p.setFont(font());
        p.setPen(MFStyle::primary(palette(), 0.85));
        p.drawText(QRect(iconRect.right() + 7, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (MFStyle::showsFocus(this))
            MFStyle::focusRing(p, r, r.height() / 2, palette());
    }
};

} // namespace

PublishLogsView::PublishLogsView(QWidget *parent)
    : QWidget(parent)
    , m_vm(new PublishLogsViewModel(this))
    , m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(u"PublishLogsView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 14, 24, 14);
    row->setSpacing(8);
    for (const PublishLogsViewModel::Filter &filter : PublishLogsViewModel::filters()) {
        auto *pill = new FilterPill(filter.label, header);
        const QString status = filter.status;
        connect(pill, &QAbstractButton::clicked, this, [this, status] { m_vm->choose(status); });
        row->addWidget(pill);
        m_pills.append(pill);
    }
    row->addStretch(1);
    m_clear = new LogsClearButton(header);
    m_clear->setObjectName(u"logsClear"_s);
    m_clear->setText(u"清理"_s);
    m_clear->setFont(MFStyle::font(13.5));
    m_clear->setIconSize(QSize(14, 14));
    m_clear->setPopupMode(QToolButton::InstantPopup);
    m_clear->setFocusPolicy(Qt::TabFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setAttribute(Qt::WA_Hover);
    auto *menuHolder = new QMenu(m_clear);
    connect(menuHolder, &QMenu::aboutToShow, this, [this, menuHolder] {
        menuHolder->clear();
        fillClearMenu(menuHolder);
    });
    m_clear->setMenu(menuHolder);
    row->addWidget(m_clear);
    column->addWidget(header);

    m_list = new QListView(this);
    m_list->setObjectName(u"publishLogsList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_vm);
    m_cards = new PublishLogCard(m_list);
    m_list->setItemDelegate(m_cards);
    m_list->setUniformItemSizes(false);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    auto *moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(0, 4, 0, 10);
    moreRow->addStretch(1);
    m_more = new MacSpinner(MacSpinner::Size::Small, this);
    m_more->setObjectName(u"logsMoreSpinner"_s);
    moreRow->addWidget(m_more);
    moreRow->addStretch(1);
    column->addLayout(moreRow);

    m_overlay = new QWidget(this);
    m_overlay->setObjectName(u"logsOverlay"_s);
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->setContentsMargins(16, 16, 16, 16);
    overlayColumn->setSpacing(8);
    m_overlaySpinner = new MacSpinner(MacSpinner::Size::Regular, m_overlay);
    overlayColumn->addWidget(m_overlaySpinner, 0, Qt::AlignHCenter);
    m_overlayIcon = new QLabel(m_overlay);
    overlayColumn->addWidget(m_overlayIcon, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setFont(MFStyle::font(13.5));
    overlayColumn->addWidget(m_overlayText, 0, Qt::AlignHCenter);

    connect(m_vm, &PublishLogsViewModel::changed, this, &PublishLogsView::render);
    connect(m_vm, &QAbstractItemModel::modelReset, this, &PublishLogsView::render);
    connect(m_vm, &PublishLogsViewModel::alertRaised, this,
            [this](const ResultAlert &alert) { ResultAlertBox::present(alert, this); });
    connect(m_cards, &PublishLogCard::linkActivated, this, [this](const QUrl &url) {
        if (m_opener)
            m_opener(url);
    });
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &PublishLogsView::checkLastRow);
    connect(m_vm, &QAbstractItemModel::modelReset, this,
            [this] { QTimer::singleShot(0, this, &PublishLogsView::checkLastRow); });
    connect(m_vm, &QAbstractItemModel::rowsInserted, this,
            [this] { QTimer::singleShot(0, this, &PublishLogsView::checkLastRow); });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { m_vm->reload(); });

    applyColors();
}

void PublishLogsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayoutCards();
    // Back on the page with records: they stay; an empty page loads.
    if (m_vm->items().isEmpty() && !m_vm->isLoading())
        m_vm->reload();
    placeOverlay();
}

void PublishLogsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
    QTimer::singleShot(0, this, &PublishLogsView::checkLastRow);
}

void PublishLogsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void PublishLogsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), logsBackground(palette()));
}

void PublishLogsView::applyColors()
{
    const QPalette &pal = palette();
    m_clear->setIcon(Icons::tinted(u"trash"_s, MFStyle::primary(pal, 0.85)));
    m_overlayIcon->setPixmap(Icons::tinted(u"tray"_s, MFStyle::tertiary(pal)).pixmap(34, 34));
    render();
}

void PublishLogsView::relayoutCards()
{
    const int width = m_list->viewport()->width();
    if (width > 0 && width != m_cards->width()) {
        m_cards->setWidth(width);
        m_list->doItemsLayout();
    }
}

QString PublishLogsView::overlayText() const
{
    return m_overlay->isVisibleTo(this) && m_overlayText->isVisibleTo(m_overlay) ? m_overlayText->text() : QString();
}

bool PublishLogsView::showsOverlaySpinner() const
{
    return m_overlay->isVisibleTo(this) && m_overlaySpinner->isVisibleTo(m_overlay);
}

void PublishLogsView::render()
{
    const QPalette &pal = palette();
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills.at(i)->setActive(PublishLogsViewModel::filters().at(i).status == m_vm->status());
    const PublishLogsViewModel::Overlay overlay = m_vm->overlay();
    m_overlaySpinner->setVisible(overlay == PublishLogsViewModel::Overlay::Spinner);
    m_overlayIcon->setVisible(overlay == PublishLogsViewModel::Overlay::Empty);
    QString text;
    if (overlay == PublishLogsViewModel::Overlay::Error) {
        text = m_vm->error().value_or(QString());
        MFStyle::setTextColor(m_overlayText, MFStyle::red(pal));
    } else if (overlay == PublishLogsViewModel::Overlay::Empty) {
        text = u"暂无发布记录"_s;
        MFStyle::setTextColor(m_overlayText, MFStyle::secondary(pal));
    }
    m_overlayText->setText(text);
    m_overlayText->setVisible(!text.isEmpty());
    m_overlay->setVisible(overlay != PublishLogsViewModel::Overlay::None);
    m_more->setVisible(m_vm->showsMoreSpinner());
    placeOverlay();
    m_list->viewport()->update();
}

void PublishLogsView::placeOverlay()
{
    if (!m_overlay->isVisibleTo(this))
        return;
    const QRect area = m_list->geometry();
    const QSize size = m_overlay->sizeHint().boundedTo(area.size()).expandedTo(QSize(std::min(360, area.width()), 0));
    m_overlay->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    m_overlay->raise();
}

void PublishLogsView::checkLastRow()
{
    const int count = m_vm->rowCount();
    if (count == 0 || !isVisible())
        return;
    const QRect last = m_list->visualRect(m_vm->index(count - 1));
    if (last.isValid() && last.intersects(m_list->viewport()->rect()))
        m_vm->rowShown(count - 1);
}

QMenu *PublishLogsView::clearMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"logsClearMenu"_s);
    fillClearMenu(menu);
    return menu;
}

void PublishLogsView::fillClearMenu(QMenu *menu)
{
    const QColor tint = MFStyle::primary(palette(), 0.8);
    QAction *failed = menu->addAction(Icons::tinted(u"xmark.circle"_s, tint), u"清空失败记录"_s, this,
                                      [this] { confirmClear(u"failed"_s); });
    failed->setObjectName(u"clearFailed"_s);
    QAction *expired = menu->addAction(Icons::tinted(u"clock.arrow.circlepath"_s, tint), u"清空 10 天前"_s, this,
                                       [this] { confirmClear(u"expired"_s); });
    expired->setObjectName(u"clearExpired"_s);
    menu->addSeparator();
    QAction *all = menu->addAction(Icons::tinted(u"trash"_s, MFStyle::red(palette())), u"清空全部"_s, this,
                                   [this] { confirmClear(u"all"_s); });
    all->setObjectName(u"clearAll"_s);
}

QMessageBox *PublishLogsView::confirmClear(const QString &mode)
{
    QPointer<PublishLogsViewModel> vm(m_vm);
    const QString chosen = mode;
    return ConfirmDialog::ask(this, PublishLogsViewModel::clearTitle(mode), u"清空后无法恢复。"_s, u"确认清空"_s, true,
                              [vm, chosen] {
                                  if (vm)
                                      vm->clear(chosen);
                              });
}

bool PublishLogsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        relayoutCards();
        placeOverlay();
    }
    return QWidget::eventFilter(watched, event);
}
