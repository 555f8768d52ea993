/*
 * Shows a bar that drives a CardKeyBatch. It mirrors the selection count and the busy state, and
 * offers a popup menu of batch actions. Each action goes through a confirmation or input dialog
 * before the batch is called. The batch reports back through changed, alertChanged and
 * retryConfirmationNeeded: these re-sync the bar, show result alerts with an optional 重试 button,
 * and ask before a retry. Dialog callbacks hold the batch through a QPointer, so a dialog that
 * finishes after the batch is destroyed does nothing.
 */
#include "UI/CardKeys/CardKeyBatchBar.h"

#include "Core/ToastCenter.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Form/FormConfirmBox.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Builds a window-modal text prompt that deletes itself on close. The label shows the title alone
// when the message is empty, otherwise the title and the message on two lines. Every label is
// forced to plain text, so the message is never read as rich text.
QInputDialog *cardKeyBatchPrompt(QWidget *parent, const QString &title, const QString &message,
                                 const QString &placeholder, const QString &ok)
{
    auto *dialog = new QInputDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(title);
    dialog->setLabelText(message.isEmpty() ? title : title + u"\n"_s + message);
    dialog->setTextValue(QString());
    dialog->setOkButtonText(ok);
    dialog->setCancelButtonText(u"取消"_s);
    // findChild reaches the dialog's internal line edit to set the placeholder; if no line edit is
    // found, the placeholder is simply skipped.
    if (auto *edit = dialog->findChild<QLineEdit *>())
        edit->setPlaceholderText(placeholder);
    for (QLabel *label : dialog->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    return dialog;
}

} // namespace

CardKeyBatchBar::CardKeyBatchBar(CardKeyBatch *batch, QWidget *parent)
    : QWidget(parent)
    , m_batch(batch)
{
    setObjectName(u"cardKeyBatchBar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    m_selectAll = new FormButton(u"全选"_s, FormButton::Look::Plain, {}, this);
    m_selectAll->setObjectName(u"cardKeySelectAll"_s);
    m_selectAll->setAction([this] {
        // The decision follows the title the button showed.
        m_batch->pressSelectAll(m_selectAll->text());
    });
    row->addWidget(m_selectAll);
    m_count = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(FormStyle::font(12.5));
    row->addWidget(m_count);
    row->addStretch(1);
    m_spinner = new Spinner(Spinner::Size::Small, this);
    row->addWidget(m_spinner);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(u"cardKeyBatchMenu"_s);
    m_menuButton->setText(u"批量操作"_s);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        QMenu *menu = buildMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu is rebuilt on each click and deletes itself when closed. It is offset by its
        // own height so that it opens upward from the bar.
        menu->popup(m_menuButton->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
    });
    row->addWidget(m_menuButton);

    connect(m_batch, &CardKeyBatch::changed, this, &CardKeyBatchBar::sync);
    connect(m_batch, &CardKeyBatch::alertChanged, this, &CardKeyBatchBar::showAlert);
    connect(m_batch, &CardKeyBatch::retryConfirmationNeeded, this, &CardKeyBatchBar::askRetry);
    sync();
}

// While the batch is busy, the spinner takes the menu button's place. The button is enabled only
// with at least one item selected, and its icon is tinted with the accent color for a count above
// zero, tertiary otherwise.
void CardKeyBatchBar::sync()
{
    const int count = m_batch->selectedCount();
    m_selectAll->setText(m_batch->selectAllTitle());
    m_count->setText(u"已选 "_s + QString::number(count));
    FormStyle::setTextColor(m_count, FormStyle::secondary(palette()));
    const bool busy = m_batch->isBusy();
    m_spinner->setVisible(busy);
    m_menuButton->setVisible(!busy);
    m_menuButton->setEnabled(count > 0 && !busy);
    m_menuButton->setIcon(Icons::tinted(u"ellipsis.circle"_s, count > 0 ? FormStyle::accent(palette())
                                                                         : FormStyle::tertiary(palette())));
}

// Builds a fresh menu parented to the bar. 续期 holds one entry per preset plus a custom-hours
// prompt, and only Delete gets a red icon. Each freeze, unfreeze and delete entry takes its action
// name as its object name, so it can be found by name.
QMenu *CardKeyBatchBar::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"cardKeyBatchActions"_s);
    const QColor tint = FormStyle::primary(palette(), 0.8);
    menu->addAction(Icons::tinted(u"doc.on.doc"_s, tint), u"复制卡密"_s, this, [this] { copySelected(); });
    QMenu *renew = menu->addMenu(Icons::tinted(u"clock.arrow.circlepath"_s, tint), u"续期"_s);
    for (int hours : CardKeyBatch::renewPresets())
        renew->addAction(CardKeyBatch::renewTitle(hours), this, [this, hours] { m_batch->renew(hours); });
    renew->addAction(u"自定义小时…"_s, this, [this] { askCustomHours(); });
    menu->addAction(Icons::tinted(u"infinity"_s, tint), u"设为永久有效"_s, this,
                    [this] { askConfirm(CardKeyBatch::Action::Permanent); });
    menu->addAction(Icons::tinted(u"note.text"_s, tint), u"修改备注"_s, this, [this] { askNote(); });
    menu->addSeparator();
    for (CardKeyBatch::Action action : {CardKeyBatch::Action::Freeze, CardKeyBatch::Action::Unfreeze,
                                        CardKeyBatch::Action::Delete}) {
        const CardKeyBatch::ActionInfo info = CardKeyBatch::info(action);
        const bool red = action == CardKeyBatch::Action::Delete;
        QAction *entry = menu->addAction(Icons::tinted(info.icon, red ? FormStyle::red(palette()) : tint), info.menuTitle,
                                         this, [this, action] { askConfirm(action); });
        entry->setObjectName(info.action);
    }
    return menu;
}

// Does nothing with an empty selection; otherwise it copies the batch's text and shows the batch's
// copy message as a toast.
void CardKeyBatchBar::copySelected()
{
    if (m_batch->selectedCount() == 0)
        return;
    Pasteboard::copy(m_batch->copyText());
    ToastCenter::shared().confirmCopy(m_batch->copyMessage());
}

// Returns null without showing a dialog when nothing is selected or a batch is running. The count
// is captured now for the message and the button title. Confirming runs the action only if the
// batch still exists.
FormConfirmBox *CardKeyBatchBar::askConfirm(CardKeyBatch::Action action)
{
    if (m_batch->selectedCount() == 0 || m_batch->isBusy())
        return nullptr;
    const CardKeyBatch::ActionInfo info = CardKeyBatch::info(action);
    const int count = m_batch->selectedCount();
    QPointer<CardKeyBatch> batch(m_batch);
    m_confirm = ConfirmDialog::ask(this, info.confirmTitle, CardKeyBatch::confirmMessage(action, count),
                                   CardKeyBatch::confirmButton(action, count), info.destructive, [batch, action] {
                                       if (batch)
                                           batch->run(action);
                                   });
    return m_confirm;
}

// Asks only when the batch allows a retry and is idle. Confirming calls retry(true), while the 重试
// button in the alert box calls retry() with no argument.
FormConfirmBox *CardKeyBatchBar::askRetry()
{
    if (!m_batch->canRetry() || m_batch->isBusy())
        return nullptr;
    QPointer<CardKeyBatch> batch(m_batch);
    m_confirm = ConfirmDialog::ask(this, CardKeyBatch::kRetryConfirmTitle,
                                   CardKeyBatch::retryConfirmMessage(m_batch->selectedCount(), m_batch->retryUnknown()),
                                   CardKeyBatch::kRetryConfirmButton, false, [batch] {
                                       if (batch)
                                           batch->retry(true);
                                   });
    return m_confirm;
}

// The prompt states how many notes it will overwrite; whatever text is accepted, empty text
// included, goes to setNote.
QInputDialog *CardKeyBatchBar::askNote()
{
    if (m_batch->selectedCount() == 0 || m_batch->isBusy())
        return nullptr;
    QInputDialog *dialog = cardKeyBatchPrompt(
        this, u"批量修改备注"_s,
        u"会覆盖选中 "_s + QString::number(m_batch->selectedCount()) + u" 张卡密的备注。"_s,
        u"备注（最多 80 字，留空 = 清除）"_s, u"保存"_s);
    QPointer<CardKeyBatch> batch(m_batch);
    connect(dialog, &QInputDialog::textValueSelected, this, [batch](const QString &text) {
        if (batch)
            batch->setNote(text);
    });
    m_prompt = dialog;
    dialog->open();
    return dialog;
}

// renewCustom receives the raw text, so parsing it and checking the range shown in the placeholder
// are left to the batch.
QInputDialog *CardKeyBatchBar::askCustomHours()
{
    if (m_batch->selectedCount() == 0 || m_batch->isBusy())
        return nullptr;
    QInputDialog *dialog = cardKeyBatchPrompt(this, u"自定义续期"_s, QString(), u"小时（1–720）"_s, u"续期"_s);
    QPointer<CardKeyBatch> batch(m_batch);
    connect(dialog, &QInputDialog::textValueSelected, this, [batch](const QString &text) {
        if (batch)
            batch->renewCustom(text);
    });
    m_prompt = dialog;
    dialog->open();
    return dialog;
}

// The alert's id is captured so that closing this box clears the batch's alert only if it is still
// the same alert, leaving any newer one in place.
void CardKeyBatchBar::showAlert()
{
    const std::optional<ResultAlert> &alert = m_batch->alert();
    if (!alert)
        return;
    QPointer<CardKeyBatch> batch(m_batch);
    const QUuid id = alert->id;
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [batch, id] {
        if (batch && batch->alert() && batch->alert()->id == id)
            batch->clearAlert();
    });
    // The 重试 button is added only when a box was actually shown and the batch can retry. Its click
    // calls retry() directly, without the confirmation that askRetry shows.
    if (m_alertBox && m_batch->canRetry()) {
        // Sends the same action again, for the codes still to do.
        QPushButton *again = m_alertBox->addButton(u"重试"_s, QMessageBox::AcceptRole);
        again->setObjectName(u"cardKeyBatchRetry"_s);
        connect(again, &QPushButton::clicked, this, [batch] {
            if (batch)
                batch->retry();
        });
    }
}

// Fills the bar with the control background and draws a one-pixel separator along its top edge.
void CardKeyBatchBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::controlBackground(this));
    p.fillRect(QRect(0, 0, width(), 1), Appearance::separator(this));
}
