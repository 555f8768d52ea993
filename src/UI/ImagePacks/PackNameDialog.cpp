#include "UI/ImagePacks/PackNameDialog.h"

#include "UI/Form/MFButton.h"
#include "UI/Form/MFInput.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/WindowCloseKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PackNameDialog::PackNameDialog(const QString &title, const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PackNameDialog"_s);
    setWindowTitle(title);
    WindowCloseKeys::install(this, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);
    auto *heading = new QLabel(title, this);
    PlainText::setPlain(heading);
    heading->setFont(MFStyle::font(15, QFont::DemiBold));
    column->addWidget(heading);
    m_input = new MFInput(u"名称，例如：教育优惠"_s, text, std::nullopt, QString(), 300, Qt::AlignLeft, this);
    column->addWidget(m_input);
    column->addSpacing(4);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new MFButton(u"取消"_s, MFButton::Look::Plain, [this] { reject(); }, this);
    m_ok = new MFButton(u"确定"_s, MFButton::Look::Primary, [this] { confirm(); }, this);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    column->addLayout(buttons);
    connect(m_input->lineEdit(), &QLineEdit::returnPressed, this, &PackNameDialog::confirm);
    m_input->lineEdit()->selectAll();
    m_input->setFocus();
}

QString PackNameDialog::text() const
{
    return m_input->text();
}

void PackNameDialog::confirm()
{
    const QString typed = text();
    accept();
    Q_EMIT confirmed(typed);
}
