/*
 * Builds a QMessageBox that deletes itself and reports the outcome through callbacks instead of a
 * return value. Each button gets an object name, so destructiveButton and cancelButton can find it
 * again on the box that is returned.
 */
#include "UI/Look/ConfirmDialog.h"

#include "Models/NamedColor.h"
#include "UI/Look/PlainText.h"

#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

QMessageBox *ConfirmDialog::present(QWidget *parent, const QString &title, const QString &message,
                                    const QString &destructiveTitle, std::function<void()> onConfirm,
                                    std::function<void()> onDismissed)
{
    return ask(parent, title, message, destructiveTitle, true, std::move(onConfirm), std::move(onDismissed));
}

QMessageBox *ConfirmDialog::ask(QWidget *parent, const QString &title, const QString &message,
                                const QString &confirmTitle, bool isDestructive, std::function<void()> onConfirm,
                                std::function<void()> onDismissed)
{
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent there is no window to block, so the whole application is blocked.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setObjectName(QStringLiteral("confirmDialog"));
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    // setTextFormat covers only the main text. The informative label is therefore looked up by
    // Qt's internal object name and set to plain text separately; if the lookup finds nothing,
    // that label is left as it is.
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    if (!message.isEmpty()) {
        box->setInformativeText(message);
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    QPushButton *destructive =
        box->addButton(confirmTitle, isDestructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    destructive->setObjectName(QStringLiteral("confirmDestructive"));
    if (isDestructive) {
        QPalette pal = destructive->palette();
        pal.setColor(QPalette::ButtonText, NamedColor::red());
        destructive->setPalette(pal);
    }
    QPushButton *cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    // Cancel is both the default and the escape button, so neither Enter nor Esc confirms.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, destructive, onConfirm = std::move(onConfirm), onDismissed = std::move(onDismissed)](int) {
                         // Only a click on the confirming button counts. Any other way of closing,
                         // including the window's close control, counts as not confirmed.
                         const bool confirmed = box->clickedButton() == destructive;
                         // onDismissed runs first, then onConfirm when confirmed. The box is the
                         // connection's context, so the handler goes away with it.
                         if (onDismissed)
                             onDismissed();
                         if (confirmed && onConfirm)
                             onConfirm();
                     });
    box->open();
    return box;
}

QAbstractButton *ConfirmDialog::destructiveButton(QMessageBox *box)
{
    return box ? box->findChild<QAbstractButton *>(QStringLiteral("confirmDestructive")) : nullptr;
}

QAbstractButton *ConfirmDialog::cancelButton(QMessageBox *box)
{
    return box ? box->findChild<QAbstractButton *>(QStringLiteral("confirmCancel")) : nullptr;
}
