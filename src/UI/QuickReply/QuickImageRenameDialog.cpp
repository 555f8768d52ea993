#include "UI/QuickReply/QuickImageRenameDialog.h"

#include "UI/Look/WindowCloseKeys.h"

#include "UI/Form/MFButton.h"
#include "UI/Form/MFInput.h"
#include "UI/Look/MFStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuickImageRenameDialog::QuickImageRenameDialog(const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"修改图片名称"_s);
    WindowCloseKeys::install(this, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);
    auto *heading = new QLabel(u"修改图片名称"_s, this);
    heading->setFont(MFStyle::font(15, QFont::DemiBold));
    column->addWidget(heading);
    m_input = new MFInput(u"名称"_s, title, std::nullopt, QString(), 300, Qt::AlignLeft, this);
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
    connect(m_input->lineEdit(), &QLineEdit::returnPressed, this, &QuickImageRenameDialog::confirm);
    m_input->lineEdit()->selectAll();
    m_input->setFocus();
}

QString QuickImageRenameDialog::text() const { return m_input->text(); }

void QuickImageRenameDialog::confirm()
{
    const QString typed = text();
    accept();
    Q_EMIT confirmed(typed);
}
