/*
 * Card-key detail page: a header with the key tile, code, copy button and product name, the renew,
 * freeze and delete actions, and a strip of status, expiry, creation and free-renewal figures.
 * Below it sit the tab strip and a scroll area holding CardKeyDetailSections. The view owns its
 * CardKeyDetailModel and redraws on its changed signal. It shows result alerts, and goes back on
 * dismissal when a back action exists. It keeps at most one confirm dialog in m_dialog and one
 * sheet in m_sheet, and each callback holds the model through a QPointer. While the window is
 * visible and active, a single-shot timer guarded by a loop counter refreshes the VPN figures.
 */
#include "UI/CardKeys/CardKeyDetailView.h"

#include "Core/ToastCenter.h"
#include "Features/CardKeys/CardFormEditModel.h"
#include "Features/CardKeys/CardKeyDetailModel.h"
#include "Features/CardKeys/CardKeyDetailText.h"
#include "Features/CardKeys/CardKeyRowText.h"
#include "Models/Lenient.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/CardKeys/CardFormEditView.h"
#include "UI/CardKeys/CardKeyDetailSections.h"
#include "UI/CardKeys/CardProductPickerView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormButtonFace.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Form/FormConfirmBox.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>

#include <QCoroTask>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Formats a colour as a CSS rgba() string with alpha to three decimals; for example, opaque red
// gives rgba(255,0,0,1.000).
QString detailCssColor(const QColor &c)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Draws the 40×40 header tile. The pixmap is sized in device pixels but carries dpr, so the
// rounded square with 10 px corners and the 20 px key icon at offset 10 are placed in logical
// units and sit centred.
QPixmap detailKeyTile(const QColor &accent, const QColor &mark, qreal dpr)
{
    constexpr int side = 40;
    QPixmap pix(QSize(side, side) * dpr);
    pix.setDevicePixelRatio(dpr);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, side, side), 10, 10);
    p.fillPath(path, accent);
    p.drawPixmap(QRect(10, 10, 20, 20), Icons::pixmap(u"key.fill"_s, 20, mark, dpr));
    return pix;
}

// Refreshes the key's VPN figures, then calls `done` (also when the model is gone).
QCoro::Task<void> detailRefreshThen(QPointer<CardKeyDetailModel> model, std::function<void()> done)
{
    // When the model is already gone the refresh is skipped, but done still runs, so the caller's
    // cleanup always happens.
    if (model) {
        QCoro::Task<void> refresh = model->refreshVPN();
        co_await std::move(refresh);
    }
    done();
}

} // namespace

CardKeyDetailView::CardKeyDetailView(const CardKey &card, QWidget *parent)
    : QWidget(parent)
    , m_model(new CardKeyDetailModel(card, this))
{
    setObjectName(u"CardKeyDetailView"_s);
    // The buyer form's sheet declares its own edits; the key its updates
    // and the note typed and not saved.
    new PageHold(this, [model = m_model] { return PageHold::from(model->busy(), model->canSaveNote()); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Pushed on a stack (a narrow window) the page has the title bar every
    // pushed page has; beside the list it has none.
    m_bar = new TitleBar(u"卡密详情"_s, this);
    // The title bar is hidden here and shown in showEvent only when a back action exists.
    m_bar->hide();
    column->addWidget(m_bar);
    buildTop();
    column->addWidget(m_top);

    auto *tabHolder = new QWidget(this);
    auto *tabRow = new QHBoxLayout(tabHolder);
    tabRow->setContentsMargins(20, 4, 20, 0);
    // The tabs start on index 0 to match the sections' own setTab(0).
    m_tabs = new FormTabs({u"卡密信息"_s, u"表单信息"_s}, 0, tabHolder);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    column->addWidget(tabHolder);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sections' hooks open this view's dialogs and sheets, so the sections panel needs no
    // knowledge of dialogs.
    m_sections = new CardKeyDetailSections(
        m_model,
        {.kick = [this] { openKick(); },
         .pickProduct = [this](CardProductPickMode mode) { openPicker(mode); },
         .editForm = [this] { openFormEditor(); }},
        m_scroll);
    m_scroll->setWidget(m_sections);
    // Both the viewport and the sections are left unfilled, so the background painted in
    // paintEvent shows through the scroll area.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_sections->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    // The selection is echoed back to the tabs before the sections switch, so the strip and the
    // visible panel agree.
    connect(m_tabs, &FormTabs::selectionChanged, this, [this](qint64 tab) {
        m_tabs->setSelection(tab);
        m_sections->setTab(int(tab));
    });

    // The busy plate is kept out of every layout; placeBusy centres it by hand over the whole
    // view.
    m_busy = new QWidget(this);
    m_busy->setObjectName(u"busyPlate"_s);
    m_busy->setFixedSize(64, 64);
    m_busy->setAttribute(Qt::WA_StyledBackground);
    auto *plate = new QVBoxLayout(m_busy);
    plate->addWidget(new Spinner(Spinner::Size::Regular, m_busy), 0, Qt::AlignCenter);
    m_busy->hide();

    connect(m_model, &CardKeyDetailModel::changed, this, &CardKeyDetailView::render);
    connect(m_model, &CardKeyDetailModel::alertChanged, this, &CardKeyDetailView::renderAlert);
    connect(m_model, &CardKeyDetailModel::dismissed, this, [this] {
        // A pushed page goes back; the card-key screen clears its selection itself.
        if (const PageContext::Action back = PageContext::backAction(this))
            back();
    });
    // Single-shot, so the next refresh is scheduled only after the current one finishes and
    // refreshes never overlap.
    m_vpnTimer.setSingleShot(true);
    connect(&m_vpnTimer, &QTimer::timeout, this, [this] { runVPNRefresh(m_vpnLoop); });
    // Colours are applied before the first render so the tile, icon and captions are never drawn
    // unstyled.
    applyColors();
    render();
}

CardKeyDetailView::~CardKeyDetailView() = default;

// Returns null once the dialog has been destroyed, because m_dialog is a guarded pointer.
FormConfirmBox *CardKeyDetailView::shownDialog() const
{
    return m_dialog.data();
}

SheetFrame *CardKeyDetailView::shownSheet() const
{
    return m_sheet.data();
}

// Builds the header once; render later fills its texts and arrangeTop flips the title/actions row.
void CardKeyDetailView::buildTop()
{
    m_top = new QWidget(this);
    auto *column = new QVBoxLayout(m_top);
    column->setContentsMargins(20, 18, 20, 10);
    column->setSpacing(16);

    m_titleBlock = new QWidget(m_top);
    auto *title = new QHBoxLayout(m_titleBlock);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(12);
    m_tile = new QLabel(m_titleBlock);
    m_tile->setFixedSize(40, 40);
    title->addWidget(m_tile, 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    m_code = new QLabel(m_titleBlock);
    m_code->setObjectName(u"cardCode"_s);
    m_code->setTextFormat(Qt::PlainText);
    QFont mono = FormStyle::monoFont(16);
    mono.setWeight(QFont::DemiBold);
    m_code->setFont(mono);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An ignored horizontal policy stops a long code from widening the page; the label shrinks
    // down to 80 px and elideCode shortens the text to fit.
    m_code->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_code->setMinimumWidth(80);
    // The filter re-elides the code whenever the label is resized.
    m_code->installEventFilter(this);
    first->addWidget(m_code, 1);
    m_copy = new QToolButton(m_titleBlock);
    m_copy->setObjectName(u"copyCode"_s);
    m_copy->setAutoRaise(true);
    m_copy->setToolTip(u"复制卡密"_s);
    m_copy->setAccessibleName(u"复制卡密"_s);
    m_copy->setIconSize(QSize(14, 14));
    // Copies the full code from the model, not the possibly elided label text.
    connect(m_copy, &QToolButton::clicked, this, [this] {
        Pasteboard::copy(m_model->card().code);
        ToastCenter::shared().confirmCopy(u"卡密已复制"_s);
    });
    first->addWidget(m_copy);
    first->addStretch(0);
    lines->addLayout(first);
    m_product = new QLabel(m_titleBlock);
    m_product->setTextFormat(Qt::PlainText);
    m_product->setFont(FormStyle::font(13));
    lines->addWidget(m_product);
    title->addLayout(lines, 1);

    m_actions = new QWidget(m_top);
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    auto *renewFace = new FormButtonFace(u"续期"_s);
    m_renew = new FormMenu({}, 180, Qt::BottomEdge, renewFace, m_actions);
    m_renew->setObjectName(u"renewMenu"_s);
    // Builds the renew menu each time the provider runs: one entry per preset, then a custom-hours
    // entry, a divider and the permanent option, which goes through a confirmation.
    m_renew->setItemsProvider([this] {
        QList<FormMenuItem> items;
        for (const int hours : CardKeyDetailText::renewPresets())
            items.append(FormMenuItem::action(CardKeyDetailText::renewLabel(hours), [this, hours] { m_model->renew(hours); }));
        items.append(FormMenuItem::action(u"自定义小时…"_s, [this] { openCustomRenew(); }));
        items.append(FormMenuItem::divider());
        items.append(FormMenuItem::action(u"设为永久有效"_s,
                                        [this] { openConfirm(int(CardKeyDetailModel::Confirm::permanent)); }));
        return items;
    });
    actions->addWidget(m_renew);
    // Whether to freeze or unfreeze is decided at click time from card.disabled, matching the
    // label render sets.
    m_freeze = new FormButton(u"冻结"_s, FormButton::Look::Plain, [this] {
        openConfirm(int(m_model->card().disabled ? CardKeyDetailModel::Confirm::unfreeze
                                                 : CardKeyDetailModel::Confirm::freeze));
    }, m_actions);
    m_freeze->setObjectName(u"freezeButton"_s);
    actions->addWidget(m_freeze);
    m_delete = new FormButton(u"删除"_s, FormButton::Look::Danger,
                            [this] { openConfirm(int(CardKeyDetailModel::Confirm::deletion)); }, m_actions);
    m_delete->setObjectName(u"deleteButton"_s);
    actions->addWidget(m_delete);

    // A QBoxLayout is used rather than a fixed horizontal one so arrangeTop can switch its
    // direction.
    m_topRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_topRow->setSpacing(12);
    m_topRow->addWidget(m_titleBlock, 1);
    m_topRow->addWidget(m_actions, 0, Qt::AlignTop);
    column->addLayout(m_topRow);

    // Row 0 holds the four captions and row 1 their values, in equal-stretch columns.
    auto *strip = new QGridLayout;
    strip->setHorizontalSpacing(12);
    strip->setVerticalSpacing(6);
    const QStringList captions{u"状态"_s, u"到期时间"_s, u"创建时间"_s, u"免费续卡"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto *caption = new QLabel(captions.at(i), m_top);
        caption->setFont(FormStyle::font(11.5));
        m_statCaptions.append(caption);
        strip->addWidget(caption, 0, i, Qt::AlignLeft | Qt::AlignTop);
        strip->setColumnStretch(i, 1);
    }
    m_status = new QLabel(m_top);
    m_status->setObjectName(u"statusCapsule"_s);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(FormStyle::font(12, QFont::DemiBold));
    strip->addWidget(m_status, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    m_expiry = new QLabel(m_top);
    PlainText::setPlain(m_expiry);
    m_created = new QLabel(m_top);
    PlainText::setPlain(m_created);
    m_freeRenewals = new QLabel(m_top);
    PlainText::setPlain(m_freeRenewals);
    // Values start at column 1 because the status capsule already occupies column 0.
    int col = 1;
    for (QLabel *label : {m_expiry, m_created, m_freeRenewals}) {
        label->setFont(FormStyle::font(13.5, QFont::Medium));
        strip->addWidget(label, 1, col++, Qt::AlignLeft | Qt::AlignTop);
    }
    column->addLayout(strip);
    column->addWidget(new Hairline(Qt::Horizontal, m_top));
}

bool CardKeyDetailView::actionsBelow() const
{
    return m_topRow->direction() == QBoxLayout::TopToBottom;
}

// Puts the actions beside the title when they fit, and below it otherwise. The 40 subtracted is
// the header's 20 + 20 side margins. For example, a 600 px header leaves 560; a 150 px title
// minimum, 12 spacing, 200 px of actions and 180 of room need 542, so the row stays left-to-right.
void CardKeyDetailView::arrangeTop()
{
    const int available = m_top->width() - 40;
    const int needed = m_titleBlock->minimumSizeHint().width() + 12 + m_actions->sizeHint().width()
                       + 180; // room for a code of ordinary length beside the actions
    const auto direction = available >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Direction and alignment change only on an actual switch, so repeated resizes do not
    // re-trigger layout work.
    if (m_topRow->direction() != direction) {
        m_topRow->setDirection(direction);
        m_topRow->setAlignment(m_actions, direction == QBoxLayout::LeftToRight ? Qt::AlignTop : Qt::AlignLeft);
    }
}

void CardKeyDetailView::render()
{
    const CardKey &card = m_model->card();
    const QPalette &pal = palette();
    // The code takes what it needs (up to the room there is), the copy button follows it.
    m_code->setMaximumWidth(QFontMetrics(m_code->font()).horizontalAdvance(card.code) + 2);
    elideCode();
    m_code->setToolTip(PlainText::toolTip(card.code));
    // Falls back to the product id when the name is empty.
    m_product->setText(card.productName.isEmpty() ? card.productId : card.productName);

    m_renew->setEnabled(CardKeyDetailText::canRenew(card));
    m_freeze->setText(card.disabled ? u"解冻"_s : u"冻结"_s);
    m_freeze->updateGeometry();

    const QColor statusColor = CardKeyRowText::statusColor(card.status);
    m_status->setText(card.displayLabel());
    m_status->setStyleSheet(u"QLabel#statusCapsule { color: %1; background: %2; border-radius: 9px; padding: 2px 9px; }"_s
                                .arg(detailCssColor(statusColor), detailCssColor(FormStyle::withAlpha(statusColor, 0.14))));
    // One timestamp serves both the expiry text and its colour, so the two agree.
    const QDateTime now = QDateTime::currentDateTime();
    m_expiry->setText(CardKeyDetailText::expiryText(card, now));
    FormStyle::setTextColor(m_expiry, card.expiryColor(now));
    m_created->setText(PJ::dateTimeText(card.createdAt));
    FormStyle::setTextColor(m_created, FormStyle::primary(pal));
    m_freeRenewals->setText(CardKeyDetailText::freeRenewalText(card));
    FormStyle::setTextColor(m_freeRenewals, FormStyle::primary(pal));

    m_busy->setVisible(m_model->busy());
    placeBusy();
    // Every render checks for a channel switch waiting for confirmation.
    openPendingChannel();
}

// A cleared alert does nothing; a new one closes any box still open before showing its own.
void CardKeyDetailView::renderAlert()
{
    const std::optional<ResultAlert> &alert = m_model->alert();
    if (!alert)
        return;
    if (m_alertBox)
        m_alertBox->close();
    QPointer<CardKeyDetailModel> model = m_model;
    const QUuid id = alert->id;
    // Closing the box clears the alert only if the model still holds the same alert id, so closing
    // an older box cannot erase a newer alert.
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [model, id] {
        if (model && model->alert() && model->alert()->id == id)
            model->clearAlert();
    });
}

// Does nothing while any dialog is open, so a pending channel waits until a later render finds
// m_dialog empty.
void CardKeyDetailView::openPendingChannel()
{
    const std::optional<CardKeyChannel> &pending = m_model->pendingChannel();
    if (!pending || m_dialog)
        return;
    // The channel is copied out because the model's pending optional may change before the user
    // answers.
    const CardKeyChannel channel = *pending;
    const QString current = CardKeyDetailText::channelShown(m_model->card());
    QPointer<CardKeyDetailModel> model = m_model;
    m_dialog = ConfirmDialog::ask(
        this, u"切换通道？"_s,
        u"这张卡密会从「"_s + current + u"」改到「"_s + channel.name + u"」；正在访问中的会立即改走新通道。"_s,
        u"切换到「"_s + channel.name + u"」"_s, false,
        [model, channel] {
            if (model)
                model->switchChannel(channel.id);
        },
        [model] {
            // Cancelling clears the pending channel so the next render does not ask again.
            if (model)
                model->clearPendingChannel();
        });
}

// Closes any open dialog first, so at most one confirm dialog is tracked. The int is turned back
// into the model's Confirm kind; freeze and deletion are marked destructive.
FormConfirmBox *CardKeyDetailView::openConfirm(int confirm)
{
    if (m_dialog)
        m_dialog->close();
    const auto kind = CardKeyDetailModel::Confirm(confirm);
    QString title;
    QString message;
    QString button;
    bool destructive = false;
    switch (kind) {
    case CardKeyDetailModel::Confirm::freeze:
        title = u"冻结这张卡密？"_s;
        message = u"冻结后未兑换也不能再兑换，已登录的会话会失效。"_s;
        button = u"冻结"_s;
        destructive = true;
        break;
    case CardKeyDetailModel::Confirm::unfreeze:
        title = u"解冻这张卡密？"_s;
        message = u"解冻后恢复剩余时长，可以继续使用。"_s;
        button = u"解冻"_s;
        break;
    case CardKeyDetailModel::Confirm::permanent:
        title = u"设为永久有效？"_s;
        message = u"有效期会改成 2099 年底，之后不会再过期。"_s;
        button = u"设为永久"_s;
        break;
    case CardKeyDetailModel::Confirm::deletion:
        title = u"删除这张卡密？"_s;
        message = u"删除后无法恢复，已发出去的卡密将失效。"_s;
        button = u"删除"_s;
        destructive = true;
        break;
    }
    QPointer<CardKeyDetailModel> model = m_model;
    m_dialog = ConfirmDialog::ask(this, title, message, button, destructive, [model, kind] {
        if (model)
            model->confirmed(kind);
    });
    return m_dialog;
}

// Replaces any open dialog with the kick confirmation; the accept callback reaches the model only
// if it still exists.
FormConfirmBox *CardKeyDetailView::openKick()
{
    if (m_dialog)
        m_dialog->close();
    QPointer<CardKeyDetailModel> model = m_model;
    m_dialog = ConfirmDialog::present(this, u"踢下线？"_s, u"只断开当前连接，对方可以重连；要长期禁止请冻结卡密。"_s,
                                      u"踢下线"_s, [model] {
                                          if (model)
                                              model->kick();
                                      });
    return m_dialog;
}

// A window-modal text dialog that deletes itself on close. The placeholder is set on its inner
// line edit when one is found, and the raw text on accept goes to renewCustom unparsed.
QDialog *CardKeyDetailView::openCustomRenew()
{
    auto *dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setObjectName(u"customRenew"_s);
    dialog->setWindowTitle(u"自定义续期"_s);
    dialog->setLabelText(u"自定义续期"_s);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(QString());
    dialog->setOkButtonText(u"续期"_s);
    dialog->setCancelButtonText(u"取消"_s);
    if (auto *edit = dialog->findChild<QLineEdit *>())
        edit->setPlaceholderText(u"小时（1–720）"_s);
    QPointer<CardKeyDetailModel> model = m_model;
    connect(dialog, &QInputDialog::textValueSelected, this, [model](const QString &text) {
        if (model)
            model->renewCustom(text);
    });
    dialog->open();
    return dialog;
}

// Replaces any open sheet. The chosen product id goes back to the model with the mode the picker
// was opened for, and the sheet is fixed to the picker's own size.
SheetFrame *CardKeyDetailView::openPicker(CardProductPickMode mode)
{
    if (m_sheet)
        m_sheet->close();
    QPointer<CardKeyDetailModel> model = m_model;
    auto *picker = new CardProductPickerView(m_model->card(), mode, [model, mode](const QString &id) {
        if (model)
            model->picked(mode, id);
    });
    m_sheet = SheetFrame::present(this, picker, SheetFrame::SizeClass::Plain);
    m_sheet->setMinimumSize(CardProductPickerView::kSize);
    m_sheet->resize(CardProductPickerView::kSize);
    return m_sheet;
}

SheetFrame *CardKeyDetailView::openFormEditor()
{
    if (m_sheet)
        m_sheet->close();
    // The editor is built on the model's editForm result.
    auto *editor = new CardFormEditView(m_model->editForm());
    m_sheet = SheetFrame::present(this, editor, SheetFrame::SizeClass::Form);
    return m_sheet;
}

// The back action is looked up on every show, since where the page sits can change. The model
// starts only on the first show; each show re-arranges, redraws and restarts the VPN loop.
void CardKeyDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_bar->setVisible(bool(PageContext::backAction(this)));
    if (!m_started) {
        m_started = true;
        m_model->start();
    }
    arrangeTop();
    render();
    restartVPNLoop();
}

void CardKeyDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Restarting while hidden bumps the loop counter and stops the timer without starting it
    // again, which ends any running chain.
    restartVPNLoop();
}

void CardKeyDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeTop();
    placeBusy();
}

void CardKeyDetailView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change regenerates the colour-dependent pixmaps and styles, then redraws so the
    // status and expiry colours follow.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        render();
    } else if (event->type() == QEvent::ActivationChange) {
        restartVPNLoop();
    }
}

// Elides the code in the middle to the label's current width, never below 40 px; a label still 0
// px wide before layout gets 40.
void CardKeyDetailView::elideCode()
{
    const QFontMetrics fm(m_code->font());
    m_code->setText(fm.elidedText(m_model->card().code, Qt::ElideMiddle, std::max(40, m_code->width())));
}

bool CardKeyDetailView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && event->type() == QEvent::Resize)
        elideCode();
    return QWidget::eventFilter(watched, event);
}

void CardKeyDetailView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

// Skipped while hidden; otherwise the plate is centred and raised above the scroll area.
void CardKeyDetailView::placeBusy()
{
    if (!m_busy->isVisibleTo(this))
        return;
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
    m_busy->raise();
}

void CardKeyDetailView::applyColors()
{
    const QPalette &pal = palette();
    m_tile->setPixmap(detailKeyTile(FormStyle::accent(pal), FormStyle::onAccent(pal), devicePixelRatioF()));
    m_copy->setIcon(Icons::tinted(u"doc.on.doc"_s, FormStyle::tertiary(pal)));
    FormStyle::setTextColor(m_code, FormStyle::primary(pal));
    FormStyle::setTextColor(m_product, FormStyle::secondary(pal));
    for (QLabel *caption : std::as_const(m_statCaptions))
        FormStyle::setTextColor(caption, FormStyle::secondary(pal));
    // The plate is translucent dark grey on dark palettes and near-white on light ones.
    const QColor plate = FormStyle::isDark(pal) ? QColor(60, 60, 64, 220) : QColor(246, 246, 248, 230);
    m_busy->setStyleSheet(u"QWidget#busyPlate { background: %1; border-radius: 12px; }"_s.arg(detailCssColor(plate)));
}

void CardKeyDetailView::restartVPNLoop()
{
    // A new loop at every change of the window's state; the state of the key
    // is looked at only here, when the loop starts.
    ++m_vpnLoop;
    // The counter bump and stop together make any in-flight refresh unable to schedule the next
    // tick.
    m_vpnTimer.stop();
    // Polling runs only while the view is visible and its window is active, and only for keys that
    // have a VPN state.
    const bool active = isVisible() && window()->isActiveWindow();
    if (active && !m_model->card().vpnState.isEmpty())
        m_vpnTimer.start(vpnIntervalMs);
}

// A stale loop number returns at once.
void CardKeyDetailView::runVPNRefresh(int loop)
{
    if (loop != m_vpnLoop)
        return;
    m_vpnBusy = true;
    QPointer<CardKeyDetailView> self(this);
    // The completion checks the view still exists. It reschedules only when no restart happened
    // during the refresh, since a restart may already have started the timer for its own loop.
    detailRefreshThen(m_model, [self, loop] {
        if (!self)
            return;
        self->m_vpnBusy = false;
        if (loop == self->m_vpnLoop)
            self->m_vpnTimer.start(vpnIntervalMs);
    });
}
