#include "UI/Accounts/AccountNumberDialog.h"

#include "UI/Look/WindowCloseKeys.h"

#include "UI/Form/MFButton.h"
#include "UI/Form/MFInput.h"
#include "Platform/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountNumberDialog::AccountNumberDialog(const QString &title, const QString &message, const QString &text,
                                         QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    WindowCloseKeys::install(this, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    auto *heading = new QLabel(title, this);
    heading->setFont(Appearance::font(15, QFont::DemiBold));
    column->addWidget(heading);
    m_message = new QLabel(message, this);
    m_message->setWordWrap(true);
    m_message->setFont(Appearance::font(12.5));
    m_message->setMinimumWidth(300);
    column->addWidget(m_message);
    m_input = new MFInput(u"数值"_s, text, std::nullopt, QString(), 300, Qt::AlignLeft, this);
    column->addWidget(m_input);
    column->addSpacing(4);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new MFButton(u"取消"_s, MFButton::Look::Plain, [this] { reject(); }, this);
    m_save = new MFButton(u"保存"_s, MFButton::Look::Primary, [this] { confirm(); }, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_input->lineEdit(), &QLineEdit::returnPressed, this, &AccountNumberDialog::confirm);
    m_input->lineEdit()->selectAll();
    m_input->setFocus();
}

QString AccountNumberDialog::text() const
{
    return m_input->text();
}

QString AccountNumberDialog::message() const
{
    return m_message->text();
}

void AccountNumberDialog::confirm()
{
    const QString typed = text();
    accept();
    Q_EMIT confirmed(typed);
}
