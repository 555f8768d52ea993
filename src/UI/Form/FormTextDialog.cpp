/*
 * Assembles the dialog from top to bottom: a bold heading, an optional wrapped message, a 300-wide
 * FormInput preset to the given text, then Cancel and a confirm button pushed to the right. Cancel
 * rejects the dialog. The confirm button and Return in the field both call confirm, which accepts
 * the dialog and then emits confirmed with the typed text.
 */
#include "UI/Form/FormTextDialog.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/WindowCloseKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FormTextDialog::FormTextDialog(const Options &options, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(options.title);
    WindowCloseKeys::install(this, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    // The spacing is slightly larger without a message: 12 instead of 10.
    column->setSpacing(options.message.isEmpty() ? 12 : 10);
    auto *heading = new QLabel(options.title, this);
    PlainText::setPlain(heading);
    heading->setFont(FormStyle::font(15, QFont::DemiBold));
    column->addWidget(heading);
    if (!options.message.isEmpty()) {
        m_message = new QLabel(options.message, this);
        PlainText::setPlain(m_message);
        m_message->setWordWrap(true);
        m_message->setFont(FormStyle::font(12.5));
        // The minimum width stops wrapping from squeezing the message narrower than the 300-wide
        // field.
        m_message->setMinimumWidth(300);
        column->addWidget(m_message);
    }
    m_input = new FormInput(options.placeholder, options.text, std::nullopt, QString(), 300, Qt::AlignLeft, this);
    column->addWidget(m_input);
    column->addSpacing(4);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { reject(); }, this);
    m_confirm = new FormButton(options.confirmText, FormButton::Look::Primary, [this] { confirm(); }, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_input->lineEdit(), &QLineEdit::returnPressed, this, &FormTextDialog::confirm);
    // Selecting the preset text lets the first keystroke replace it.
    m_input->lineEdit()->selectAll();
    m_input->setFocus();
}

QString FormTextDialog::text() const
{
    return m_input->text();
}

QString FormTextDialog::message() const
{
    // Returns null when the dialog was built without a message.
    return m_message ? m_message->text() : QString();
}

void FormTextDialog::confirm()
{
    // The text is read before accept, which emits accepted and finished; confirmed therefore comes
    // last and carries the value present when confirm was triggered.
    const QString typed = text();
    accept();
    Q_EMIT confirmed(typed);
}
