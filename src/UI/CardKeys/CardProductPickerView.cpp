/*
 * Builds the product-picker sheet once in the constructor, then redraws its changing parts from a
 * CardProductPickerModel: each changed signal runs render, which rebuilds all the rows, the list
 * message and the confirmation bar. Typing in the search field sets the model's search, and row
 * clicks call the model's choose or chooseClear. Confirm hands the model's selected id to onPick
 * and closes the sheet through the page context's close action, or through close() when there is
 * none. A palette change reruns applyColors and render, because both bake colours into pixmaps and
 * style sheets.
 */
#include "UI/CardKeys/CardProductPickerView.h"

#include "Features/CardKeys/CardProductPickerModel.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/CardKeys/CardProductPickerRow.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/SearchField.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Formats a colour as CSS rgba() with the alpha as a 0 to 1 fraction to three decimals; opaque red
// gives rgba(255,0,0,1.000).
QString pickerCss(const QColor &c)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// The pixmap has side × dpr physical pixels but lays out as 40 logical px. The gradient runs from
// the accent to 70 % alpha, and the white 18 px symbol is centred with 11 px margins.
QPixmap pickerHeaderTile(const QColor &accent, const QString &symbol, qreal dpr)
{
    constexpr int side = 40;
    QPixmap pix(QSize(side, side) * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, accent);
    gradient.setColorAt(1, FormStyle::withAlpha(accent, 0.7));
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), 11, 11);
    p.fillPath(path, gradient);
    p.drawPixmap(QRect(11, 11, 18, 18), Icons::pixmap(symbol, 18, Qt::white, dpr));
    return pix;
}

} // namespace

CardProductPickerView::CardProductPickerView(const CardKey &card, CardProductPickMode mode, OnPick onPick,
                                             QWidget *parent)
    : QWidget(parent)
    , m_model(new CardProductPickerModel(card, mode, this))
    , m_onPick(std::move(onPick))
{
    setObjectName(u"CardProductPickerView"_s);
    PageContext::markSelfChrome(this);
    // The minimum equals kSize, so the sheet cannot shrink below 500 × 640.
    setMinimumSize(kSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 16, 18, 12);
    headerRow->setSpacing(12);
    m_tile = new QLabel(header);
    m_tile->setFixedSize(40, 40);
    headerRow->addWidget(m_tile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = new QLabel(mode == CardProductPickMode::main ? u"绑定产品"_s : u"设置附加产品"_s, header);
    m_title->setFont(FormStyle::font(16, QFont::DemiBold));
    titles->addWidget(m_title);
    auto *currentRow = new QHBoxLayout;
    currentRow->setSpacing(6);
    m_currentCaption = new QLabel(mode == CardProductPickMode::main ? u"当前绑定"_s : u"当前附加"_s, header);
    m_currentCaption->setFont(FormStyle::font(12));
    currentRow->addWidget(m_currentCaption);
    m_current = new QLabel(header);
    m_current->setObjectName(u"currentCapsule"_s);
    m_current->setTextFormat(Qt::PlainText);
    m_current->setFont(FormStyle::font(12, QFont::Medium));
    currentRow->addWidget(m_current);
    currentRow->addStretch(1);
    titles->addLayout(currentRow);
    headerRow->addLayout(titles, 1);
    m_close = new QToolButton(header);
    m_close->setObjectName(u"pickerClose"_s);
    m_close->setFixedSize(28, 28);
    m_close->setIconSize(QSize(12, 12));
    m_close->setToolTip(u"关闭"_s);
    m_close->setAccessibleName(u"关闭"_s);
    // Escape clicks the close button, so it closes the sheet just as Cancel does.
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_close, &QToolButton::clicked, this, &CardProductPickerView::closeSheet);
    headerRow->addWidget(m_close);
    column->addWidget(header);

    auto *searchHolder = new QWidget(this);
    auto *searchRow = new QHBoxLayout(searchHolder);
    searchRow->setContentsMargins(16, 0, 16, 10);
    m_search = new SearchField(u"搜索产品名称或 ID"_s, searchHolder);
    // Each edit goes straight to the model, whose changed signal then triggers render.
    connect(m_search, &SearchField::textChanged, m_model, &CardProductPickerModel::setSearch);
    searchRow->addWidget(m_search);
    column->addWidget(searchHolder);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listHost = new QWidget(m_scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(16, 6, 16, 14);
    m_list->setSpacing(8);
    // The spinner and the message are children of the list host. render keeps them alive and adds
    // them back at the end of the list each time.
    m_spinner = new Spinner(Spinner::Size::Regular, m_listHost);
    m_message = new QLabel(m_listHost);
    m_message->setObjectName(u"pickerMessage"_s);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFont(FormStyle::font(13));
    // Set after the host has its layout; widgetResizable lets the host follow the viewport's
    // width.
    m_scroll->setWidget(m_listHost);
    m_listHost->setAutoFillBackground(false);
    // Both are left transparent so the background painted in paintEvent shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    column->addWidget(new Hairline(Qt::Horizontal, this));
    m_bar = new QWidget(this);
    m_bar->setObjectName(u"confirmBar"_s);
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set, which the
    // confirmBar rule in applyColors needs.
    m_bar->setAttribute(Qt::WA_StyledBackground);
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(18, 14, 18, 14);
    barRow->setSpacing(10);
    m_summary = new QWidget(m_bar);
    auto *summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(3);
    m_summaryTitle = new QLabel(m_summary);
    m_summaryTitle->setTextFormat(Qt::PlainText);
    m_summaryTitle->setFont(FormStyle::font(13.5, QFont::DemiBold));
    m_summaryTitle->setWordWrap(true);
    summary->addWidget(m_summaryTitle);
    m_summaryDetail = new QLabel(m_summary);
    m_summaryDetail->setTextFormat(Qt::PlainText);
    m_summaryDetail->setFont(FormStyle::font(12));
    m_summaryDetail->setWordWrap(true);
    summary->addWidget(m_summaryDetail);
    barRow->addWidget(m_summary, 1);
    m_cancel = new QPushButton(u"取消"_s, m_bar);
    m_cancel->setObjectName(u"pickerCancel"_s);
    m_confirm = new QPushButton(m_bar);
    m_confirm->setObjectName(u"pickerConfirm"_s);
    for (QPushButton *b : {m_cancel, m_confirm}) {
        b->setFixedHeight(38);
        b->setMinimumWidth(96);
        b->setCursor(Qt::PointingHandCursor);
        barRow->addWidget(b);
    }
    connect(m_cancel, &QPushButton::clicked, this, &CardProductPickerView::closeSheet);
    connect(m_confirm, &QPushButton::clicked, this, &CardProductPickerView::confirm);
    column->addWidget(m_bar);

    connect(m_model, &CardProductPickerModel::changed, this, &CardProductPickerView::render);
    // changed is connected before the first render and before load, so states reported while
    // loading reach the screen.
    applyColors();
    render();
    m_model->load();
}

CardProductPickerView::~CardProductPickerView() = default;

QString CardProductPickerView::listMessage() const
{
    // isVisibleTo the host rather than isVisible, so the answer holds even while the sheet itself
    // is hidden.
    return m_message->isVisibleTo(m_listHost) ? m_message->text() : QString();
}

QString CardProductPickerView::summaryTitle() const
{
    return m_summary->isVisibleTo(m_bar) ? m_summaryTitle->text() : QString();
}

void CardProductPickerView::render()
{
    const QPalette &pal = palette();
    const QString current = m_model->currentName();
    // With no current product, the capsule reads "未设置" in the secondary colour; otherwise it uses
    // the accent, over a 12 % tint of the same colour.
    m_current->setText(current.isEmpty() ? u"未设置"_s : current);
    const QColor capsule = current.isEmpty() ? FormStyle::secondary(pal) : FormStyle::accent(pal);
    m_current->setStyleSheet(u"QLabel#currentCapsule { color: %1; background: %2; border-radius: 9px; padding: 2px 8px; }"_s
                                 .arg(pickerCss(capsule), pickerCss(FormStyle::withAlpha(capsule, 0.12))));

    // The rows, rebuilt for the current search and choice.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        // Removes every layout item, including the spacing and stretch added last time. Rows go
        // through deleteLater because render can run from a row's own click (choose emits
        // changed), and deleting that sender at once would happen while its signal is still being
        // handled.
        if (QWidget *w = item->widget(); w && w != m_spinner && w != m_message)
            w->deleteLater();
        delete item;
    }
    // The pointers are dropped now; the old rows themselves are deleted on the next pass of the
    // event loop.
    m_rows.clear();
    m_clearRow = nullptr;
    if (m_model->showsClearRow()) {
        // The clear row counts as selected when the model's choice is the clear one.
        m_clearRow = new CardProductPickerRow({.clearRow = true, .selected = m_model->isClearChoice()}, m_listHost);
        connect(m_clearRow, &QAbstractButton::clicked, m_model, &CardProductPickerModel::chooseClear);
        m_list->addWidget(m_clearRow);
    }
    const QList<CardKeyProduct> visible = m_model->visible();
    const std::optional<QString> &selected = m_model->selected();
    for (const CardKeyProduct &product : visible) {
        // A product row is selected only when the selected id is non-empty and equals its id, so
        // the empty id of the clear choice marks no product row.
        auto *row = new CardProductPickerRow({.product = product,
                                              .reason = m_model->reason(product),
                                              .current = m_model->isCurrent(product),
                                              .selected = selected && !selected->isEmpty() && *selected == product.id},
                                             m_listHost);
        // The product is copied into the lambda, so the handler does not depend on the visible
        // list, which is rebuilt on every render.
        connect(row, &QAbstractButton::clicked, this, [this, product] { m_model->choose(product); });
        m_rows.append(row);
        m_list->addWidget(row);
    }
    QString message;
    // No message is shown while loading; otherwise an error takes precedence over the "没有匹配的产品"
    // text.
    if (!m_model->loading()) {
        if (m_model->error())
            message = *m_model->error();
        else if (visible.isEmpty())
            message = u"没有匹配的产品"_s;
    }
    m_spinner->setVisible(m_model->loading());
    m_message->setVisible(!message.isEmpty());
    m_message->setText(message);
    // Leaves a 40 px gap above the spinner or the message, and no gap when only rows show.
    m_list->addSpacing(m_model->loading() || !message.isEmpty() ? 40 : 0);
    m_list->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_list->addWidget(m_message);
    // The final stretch keeps the rows packed at the top of the scroll area.
    m_list->addStretch(1);

    m_summary->setVisible(m_model->hasSummary());
    m_summaryTitle->setText(m_model->summaryTitle());
    m_summaryDetail->setText(m_model->summaryDetail());
    m_confirm->setText(PlainText::buttonText(m_model->confirmTitle()));
    m_confirm->setEnabled(m_model->canConfirm());
    // A disabled confirm button is drawn in a faded accent, the clear choice in red, and any other
    // choice in the accent.
    QColor confirmFill = FormStyle::accent(pal);
    if (!m_model->canConfirm())
        confirmFill = FormStyle::accent(pal, 0.35);
    else if (m_model->isClearChoice())
        confirmFill = NamedColor::red();
    m_confirm->setStyleSheet(
        u"QPushButton { color: white; background: %1; border: none; border-radius: 10px; font-size: 14px; font-weight: 600; padding: 0 14px; }"_s
            .arg(pickerCss(confirmFill)));
}

void CardProductPickerView::confirm()
{
    // m_confirmed makes confirmation one-shot, so a second click before the sheet closes cannot
    // call onPick again.
    if (m_confirmed || !m_model->canConfirm())
        return;
    m_confirmed = true;
    // Dereferenced only after canConfirm returned true just above.
    const QString id = *m_model->selected();
    if (m_onPick)
        m_onPick(id);
    closeSheet();
}

void CardProductPickerView::closeSheet()
{
    // Prefers the close action the page context supplies for this sheet; without one, the widget
    // closes itself.
    if (const PageContext::Action closeAction = PageContext::pageClose(this))
        closeAction();
    else
        close();
}

void CardProductPickerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Pixmaps and style sheets hold fixed colours, so both are rebuilt and the rows redrawn when
    // the palette changes.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        render();
    }
}

void CardProductPickerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background is a fixed dark grey in a dark palette and white otherwise, not a palette
    // colour.
    p.fillRect(rect(), FormStyle::isDark(palette()) ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
}

void CardProductPickerView::applyColors()
{
    const QPalette &pal = palette();
    // The header tile is rendered at the current device pixel ratio, so it stays sharp on
    // high-density screens.
    const qreal dpr = devicePixelRatioF();
    m_tile->setPixmap(pickerHeaderTile(FormStyle::accent(pal),
                                       m_model->mode() == CardProductPickMode::main ? u"shippingbox.fill"_s
                                                                                   : u"square.on.square"_s,
                                       dpr));
    FormStyle::setTextColor(m_title, FormStyle::primary(pal));
    FormStyle::setTextColor(m_currentCaption, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_message, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_summaryTitle, FormStyle::primary(pal));
    FormStyle::setTextColor(m_summaryDetail, FormStyle::secondary(pal));
    m_close->setIcon(Icons::tinted(u"xmark"_s, FormStyle::secondary(pal)));
    m_close->setStyleSheet(u"QToolButton { background: %1; border: none; border-radius: 14px; }"_s.arg(
        pickerCss(FormStyle::primary(pal, 0.08))));
    m_cancel->setStyleSheet(
        u"QPushButton { color: %1; background: %2; border: none; border-radius: 10px; font-size: 14px; font-weight: 500; padding: 0 14px; }"_s
            .arg(pickerCss(FormStyle::primary(pal)), pickerCss(FormStyle::primary(pal, 0.07))));
    m_bar->setStyleSheet(u"QWidget#confirmBar { background: %1; }"_s.arg(pickerCss(FormStyle::textBackground(pal))));
}
