/*
 * Builds the publish-log page as a column: title bar, a header with the status filter pills and
 * the "清理" menu, the error banner, the card list, the more spinner and an overlay laid over the
 * list. The view model is the list's model, and its changed and modelReset signals both call
 * render(), which syncs pills, overlay, banner and spinner. The card width follows the list
 * viewport, through showEvent and the viewport's event filter, with a new layout only when the
 * width changes. Paging reports the last visible row to the model, and links open through
 * m_opener, which by default uses QDesktopServices.
 */
#include "UI/Publishing/PublishLogsView.h"

#include "Core/ListLoad.h"
#include "Core/ResultAlert.h"
#include "Features/Publishing/PublishLogsViewModel.h"
#include "Platform/Icons.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FilterPill.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/ListPaging.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Look/ListStateOverlay.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Publishing/PublishLogCard.h"
#include "UI/Form/FormConfirmBox.h"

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
    // Fixed page backgrounds for dark and light palettes rather than a palette role.
    return FormStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

// "清理": a capsule on the control background.
class LogsClearButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // Width is text plus icon, 6 px between them and 24 px of side padding; the height is a
        // fixed 30.
        return QSize(fm.horizontalAdvance(text()) + iconSize().width() + 6 + 24, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A capsule whose fill rises from 6% to 10% under the mouse, which needs the WA_Hover
        // attribute set in the constructor.
        FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::primary(palette(), underMouse() ? 0.1 : 0.06));
        const QRect iconRect(12, (height() - iconSize().height()) / 2, iconSize().width(), iconSize().height());
        icon().paint(&p, iconRect);
        p.setFont(font());
        p.setPen(FormStyle::primary(palette(), 0.85));
        // The text starts 7 px after the icon, which sits 12 px in from the left.
        p.drawText(QRect(iconRect.right() + 7, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r, r.height() / 2, palette());
    }
};

} // namespace

PublishLogsView::PublishLogsView(QWidget *parent)
    : QWidget(parent)
    , m_vm(new PublishLogsViewModel(this))
    , m_opener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"PublishLogsView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new TitleBar(u"发布日志"_s, this);
    column->addWidget(m_bar);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 14, 24, 14);
    row->setSpacing(8);
    for (const PublishLogsViewModel::Filter &filter : PublishLogsViewModel::filters()) {
        auto *pill = new FilterPill(filter.label, header);
        // Each pill copies its own status into its handler, so a click chooses that filter.
        const QString status = filter.status;
        connect(pill, &QAbstractButton::clicked, this, [this, status] { m_vm->choose(status); });
        row->addWidget(pill);
        m_pills.append(pill);
    }
    row->addStretch(1);
    m_clear = new LogsClearButton(header);
    m_clear->setObjectName(u"logsClear"_s);
    m_clear->setText(u"清理"_s);
    m_clear->setFont(FormStyle::font(13.5));
    m_clear->setIconSize(QSize(14, 14));
    // InstantPopup opens the menu on a plain click instead of waiting for a press-and-hold.
    m_clear->setPopupMode(QToolButton::InstantPopup);
    m_clear->setFocusPolicy(Qt::TabFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setAttribute(Qt::WA_Hover);
    auto *menuHolder = new QMenu(m_clear);
    // The menu is rebuilt each time it opens, so its icon tints follow the current palette.
    connect(menuHolder, &QMenu::aboutToShow, this, [this, menuHolder] {
        menuHolder->clear();
        fillClearMenu(menuHolder);
    });
    m_clear->setMenu(menuHolder);
    row->addWidget(m_clear);
    column->addWidget(header);

    m_banner = new ListBanner(u"logs"_s, [this] { m_vm->reload(); }, this);
    column->addWidget(m_banner);

    m_list = new QListView(this);
    m_list->setObjectName(u"publishLogsList"_s);
    ListPaging::prepareList(m_list);
    m_list->setModel(m_vm);
    m_cards = new PublishLogCard(m_list);
    m_list->setItemDelegate(m_cards);
    // Cards differ in height (title lines, error box), so each row's size is asked for on its own.
    m_list->setUniformItemSizes(false);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setAutoFillBackground(false);
    // The viewport's resizes reach eventFilter, which keeps the card width and the overlay in
    // step.
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    m_more = ListPaging::addMoreSpinner(column, this, 4, 10);
    m_more->setObjectName(u"logsMoreSpinner"_s);

    m_overlay = new ListStateOverlay(this, 13.5, ListStateOverlay::Icon::AboveText);
    m_overlay->setObjectName(u"logsOverlay"_s);
    auto *retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->reload(); },
                                 m_overlay->buttonRow());
    retry->setObjectName(u"logsRetry"_s);
    m_overlay->addButton(retry);

    connect(m_vm, &PublishLogsViewModel::changed, this, &PublishLogsView::render);
    // A reset also renders, because the pills, overlay and banner read state that a reset changes.
    connect(m_vm, &QAbstractItemModel::modelReset, this, &PublishLogsView::render);
    connect(m_vm, &PublishLogsViewModel::alertRaised, this,
            [this](const ResultAlert &alert) { ResultAlertBox::present(alert, this); });
    connect(m_cards, &PublishLogCard::linkActivated, this, [this](const QUrl &url) {
        // The opener can be cleared; a click then does nothing.
        if (m_opener)
            m_opener(url);
    });
    ListPaging::watchLastRow(m_list, this, [this] { checkLastRow(); });
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works while focus is anywhere inside this page, not only on the page widget itself.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { m_vm->reload(); });

    applyColors();
}

void PublishLogsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The viewport may have changed width while hidden, so the card width is checked again before
    // anything paints.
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
    // Queued to run from the event loop rather than inside the resize, so the check sees the list
    // after it has been laid out at the new size.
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
    m_clear->setIcon(Icons::tinted(u"trash"_s, FormStyle::primary(pal, 0.85)));
    // The empty-state icon is drawn at 34×34 in the tertiary color.
    m_overlay->icon()->setPixmap(Icons::tinted(u"tray"_s, FormStyle::tertiary(pal)).pixmap(34, 34));
    // Renders again because the banner takes the palette as an argument.
    render();
}

void PublishLogsView::relayoutCards()
{
    const int width = m_list->viewport()->width();
    // A width of 0 (not laid out yet) is ignored; doItemsLayout makes the list ask for every size
    // again after setWidth cleared the cached heights.
    if (width > 0 && width != m_cards->width()) {
        m_cards->setWidth(width);
        m_list->doItemsLayout();
    }
}

QString PublishLogsView::overlayText() const
{
    return m_overlay->shownText();
}

bool PublishLogsView::showsOverlaySpinner() const
{
    return m_overlay->showsSpinner();
}

void PublishLogsView::render()
{
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills.at(i)->setActive(PublishLogsViewModel::filters().at(i).status == m_vm->status());
    m_overlay->setState(m_vm->overlay(), m_vm->error(), u"暂无发布记录"_s);
    // The banner is told whether rows exist, so an error can show over existing records while the
    // overlay covers an empty list.
    m_banner->render(m_vm->rowCount() > 0, QString(), m_vm->bannerError(), palette());
    m_more->setVisible(m_vm->showsMoreSpinner());
    placeOverlay();
    m_list->viewport()->update();
}

void PublishLogsView::placeOverlay()
{
    m_overlay->place(m_list->geometry());
}

void PublishLogsView::checkLastRow()
{
    // A hidden page never asks for more records.
    if (!isVisible())
        return;
    const int last = ListPaging::lastRowInView(m_list);
    if (last >= 0)
        m_vm->rowShown(last);
}

// Builds a standalone copy of the clear menu with the same actions; it is not attached to the
// button.
QMenu *PublishLogsView::clearMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"logsClearMenu"_s);
    fillClearMenu(menu);
    return menu;
}

void PublishLogsView::fillClearMenu(QMenu *menu)
{
    const QColor tint = FormStyle::primary(palette(), 0.8);
    // Each action passes its mode ("failed", "expired" or "all") to the confirmation, which sets
    // both the title and what is cleared.
    QAction *failed = menu->addAction(Icons::tinted(u"xmark.circle"_s, tint), u"清空失败记录"_s, this,
                                      [this] { confirmClear(u"failed"_s); });
    failed->setObjectName(u"clearFailed"_s);
    QAction *expired = menu->addAction(Icons::tinted(u"clock.arrow.circlepath"_s, tint), u"清空 10 天前"_s, this,
                                       [this] { confirmClear(u"expired"_s); });
    expired->setObjectName(u"clearExpired"_s);
    menu->addSeparator();
    QAction *all = menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"清空全部"_s, this,
                                   [this] { confirmClear(u"all"_s); });
    all->setObjectName(u"clearAll"_s);
}

FormConfirmBox *PublishLogsView::confirmClear(const QString &mode)
{
    // The confirmation can outlive the model, so the callback holds a QPointer and skips the clear
    // once the model is gone.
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
    // Both the cards and the overlay depend on the viewport's size; the event still passes on to
    // the base filter.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        relayoutCards();
        placeOverlay();
    }
    return QWidget::eventFilter(watched, event);
}
