/*
 * Builds the material picker sheet around a MaterialPickerModel that this view creates and owns.
 * It stacks a title bar with cancel (plus confirm in multiple mode), a search field, an error
 * banner, the list painted by MaterialRowContent and a small next-page spinner; a centred label,
 * spinner and retry button sit inside the list's viewport. The model's changed signal drives
 * render, which shows or hides these pieces from the model's overlay state. Loading starts on the
 * first showEvent only. Scrolling, resets, inserted rows and resizes run checkLastRow so the model
 * can fetch the next page, and every way of choosing or leaving ends in finish, which closes the
 * sheet at most once.
 */
#include "UI/Publishing/MaterialPickerView.h"

#include "Core/ImageStore.h"
#include "Features/Publishing/MaterialPickerModel.h"
#include "Platform/Appearance.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/ListPaging.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/SearchField.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Publishing/MaterialRowContent.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MaterialPickerView::MaterialPickerView(bool multiple, QSet<qint64> initial, QWidget *parent)
    : QWidget(parent)
    , m_model(new MaterialPickerModel(multiple, std::move(initial), this))
{
    setObjectName(u"MaterialPickerView"_s);
    setWindowTitle(u"选择素材"_s);
    // The sheet's buttons are the page's own.
    PageContext::markSelfChrome(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TitleBar(m_model->title(), this);
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { cancel(); }, m_bar);
    m_cancel->setObjectName(u"pickerCancel"_s);
    // Escape triggers the cancel button, so Esc closes the sheet without emitting done.
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_bar->addTrailing(m_cancel);
    // Only multiple mode gets a confirm button; in single mode m_confirm stays null and a click
    // chooses directly.
    if (multiple) {
        m_confirm = new FormButton(u"确定"_s, FormButton::Look::Primary, [this] { confirm(); }, m_bar);
        m_confirm->setObjectName(u"pickerConfirm"_s);
        m_bar->addTrailing(m_confirm);
    }
    column->addWidget(m_bar);

    auto *searchRow = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 10, 12, 6);
    m_search = new SearchField(u"搜索素材标题"_s, searchRow);
    searchLayout->addWidget(m_search);
    column->addWidget(searchRow);

    // A failed load over the materials listed: the error with 重试.
    m_banner = new ListBanner(u"picker"_s, [this] { m_model->start(); }, this);
    column->addWidget(m_banner);

    m_list = new QListView(this);
    m_list->setObjectName(u"materialList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_model);
    ListPaging::topOnReset(m_list, m_model); // a new search starts at its first row
    m_rows = new MaterialRowContent(m_list);
    m_list->setItemDelegate(m_rows);
    // MaterialRowContent returns one fixed height for every row, which is what lets the list lay
    // out rows without asking each one.
    m_list->setUniformItemSizes(true);
    m_list->setResizeMode(QListView::Adjust);
    // Single selection only gives the keyboard a current row; ticks in multiple mode come from the
    // model, not from this selection.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    // Hover must be on for the delegate to see State_MouseOver and paint its hover plate.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->setAutoFillBackground(false);
    // The list is filtered for keys and palette changes, its viewport for resizes (see
    // eventFilter).
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    auto *moreRow = new QWidget(this);
    auto *moreLayout = new QHBoxLayout(moreRow);
    moreLayout->setContentsMargins(0, 6, 0, 6);
    moreLayout->addStretch(1);
    m_more = new Spinner(Spinner::Size::Small, moreRow);
    moreLayout->addWidget(m_more);
    moreLayout->addStretch(1);
    m_more->setVisible(false);
    column->addWidget(moreRow);

    // Overlay widgets are children of the viewport, so they float over the rows; placeOverlay
    // positions them.
    m_overlay = new QLabel(m_list->viewport());
    m_overlay->setObjectName(u"pickerOverlay"_s);
    m_overlay->setTextFormat(Qt::PlainText);
    m_overlay->setAlignment(Qt::AlignCenter);
    m_overlay->setWordWrap(true);
    m_overlay->setFont(Appearance::font(13));
    // Lets clicks pass through the message to the list underneath.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner = new Spinner(Spinner::Size::Regular, m_list->viewport());
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->start(); }, m_list->viewport());
    m_retry->setObjectName(u"pickerRetry"_s);
    // Kept hidden until render sees the Error overlay.
    m_retry->hide();

    // Return stores the current text again and submits the search; plain typing (the textChanged
    // connection) only updates the model's search text.
    connect(m_search, &SearchField::search, this, [this] {
        m_model->setSearch(m_search->text());
        m_model->submitSearch();
    });
    connect(m_search, &SearchBoxBase::textChanged, m_model, &MaterialPickerModel::setSearch);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { press(index.row()); });
    connect(m_model, &MaterialPickerModel::changed, this, &MaterialPickerView::render);
    // Scrolling can bring the last row into view, which may call for the next page.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &MaterialPickerView::checkLastRow);
    // A page that leaves its last row on screen asks for the next one.
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { QTimer::singleShot(0, this, &MaterialPickerView::checkLastRow); });
    // Deferred to the event loop so the view has laid out the new rows before checkLastRow reads
    // their rectangles.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this] { QTimer::singleShot(0, this, &MaterialPickerView::checkLastRow); });
    // Any finished image repaints the viewport, so rows still showing the grey plate pick up their
    // picture.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, m_list->viewport(), qOverload<>(&QWidget::update));
    setTabOrder(m_search->lineEdit(), m_list);
    // Renders once now so the widgets match the model before any load begins.
    render();
}

void MaterialPickerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing focuses the search field and starts the model; showing the sheet
    // again keeps what is loaded.
    if (m_started)
        return;
    m_started = true;
    m_search->lineEdit()->setFocus();
    m_model->start();
}

void MaterialPickerView::render()
{
    m_bar->setTitle(m_model->title());
    const MaterialPickerModel::Overlay overlay = m_model->overlay();
    // The big spinner is visible only in the Spinner overlay state.
    m_spinner->setVisible(overlay == MaterialPickerModel::Overlay::Spinner);
    switch (overlay) {
    case MaterialPickerModel::Overlay::Error:
        // The model's error text, or an empty label when it has none.
        m_overlay->setText(m_model->error().value_or(QString()));
        FormStyle::setTextColor(m_overlay, FormStyle::red(palette()));
        m_overlay->setVisible(true);
        break;
    case MaterialPickerModel::Overlay::Empty:
        m_overlay->setText(u"素材库为空"_s);
        FormStyle::setTextColor(m_overlay, FormStyle::secondary(palette()));
        m_overlay->setVisible(true);
        break;
    // Every other overlay state, including the spinner, hides the text label.
    default:
        m_overlay->setVisible(false);
        break;
    }
    m_retry->setVisible(overlay == MaterialPickerModel::Overlay::Error);
    // The banner is told whether rows exist, so a load error appears above listed rows instead of
    // in the middle.
    m_banner->render(m_model->rowCount() > 0, QString(), m_model->bannerError(), palette());
    m_more->setVisible(m_model->showsMoreSpinner());
    // Repositioned after the text changes, because the label's size depends on its wrapped text.
    placeOverlay();
    m_list->viewport()->update();
}

void MaterialPickerView::placeOverlay()
{
    const QRect area = m_list->viewport()->rect();
    // The label is the viewport width minus 32, but at least 120: a 600-wide viewport gives 568,
    // and an 100-wide one still gives 120, centred so it overhangs both sides.
    const int width = std::max(120, area.width() - 32);
    m_overlay->setFixedWidth(width);
    // adjustSize fixes the height to fit the wrapped text at that width.
    m_overlay->adjustSize();
    m_overlay->move(area.center().x() - m_overlay->width() / 2, area.center().y() - m_overlay->height() / 2);
    m_retry->adjustSize();
    // The retry button sits centred, 10 pixels below the label's bottom edge.
    m_retry->move(area.center().x() - m_retry->width() / 2, m_overlay->geometry().bottom() + 10);
    m_spinner->move(area.center().x() - m_spinner->width() / 2, area.center().y() - m_spinner->height() / 2);
}

void MaterialPickerView::checkLastRow()
{
    const int count = m_model->rowCount();
    // With no rows or a hidden sheet there is no geometry worth checking.
    if (count == 0 || !isVisible())
        return;
    // visualRect is invalid when the last row has not been laid out yet.
    const QRect last = m_list->visualRect(m_model->index(count - 1));
    // Any overlap with the viewport, even one pixel, counts as shown; the model decides whether
    // another page is due.
    if (last.isValid() && last.intersects(m_list->viewport()->rect()))
        m_model->rowShown(count - 1);
}

void MaterialPickerView::press(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // In multiple mode a press only toggles the tick and the sheet stays open.
    if (m_model->isMultiple()) {
        m_model->toggle(row);
        return;
    }
    // Single mode reports a one-element list and closes right away.
    const Material chosen = m_model->items().at(row);
    Q_EMIT done({chosen});
    finish();
}

void MaterialPickerView::confirm()
{
    // Emitted before finish so listeners get the choice while the sheet still exists.
    Q_EMIT done(m_model->result());
    finish();
}

void MaterialPickerView::cancel()
{
    finish();
}

void MaterialPickerView::finish()
{
    // Guards against closing twice, for example a click followed by Esc before the sheet is gone.
    if (m_closed)
        return;
    m_closed = true;
    // The hosting page's close action is used when PageContext provides one; otherwise the sheet
    // only hides itself.
    if (const PageContext::Action pageClose = PageContext::pageClose(this))
        pageClose();
    else
        hide();
}

void MaterialPickerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
    // A taller sheet can expose the last row without any scrolling, so the check runs once layout
    // has settled.
    QTimer::singleShot(0, this, &MaterialPickerView::checkLastRow);
}

bool MaterialPickerView::eventFilter(QObject *watched, QEvent *event)
{
    // Space, Return and Enter without modifiers press the current row; they are consumed even when
    // no row is current, so the list's own handling never sees them.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = m_list->currentIndex();
            if (current.isValid())
                press(current.row());
            return true;
        }
    }
    // Keeps the overlay centred when the viewport changes size.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        placeOverlay();
    // A palette change re-renders so the label's red or secondary colour follows the new palette.
    if (watched == m_list && event->type() == QEvent::PaletteChange)
        render();
    return QWidget::eventFilter(watched, event);
}
