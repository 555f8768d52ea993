/*
 * Shows the alert's title and message in a box that is window-modal over a parent, or
 * application-modal without one. The box deletes itself when closed, and the method returns it at
 * once. The single button is both default and escape button. On finish, onOk runs only if that
 * button was the one clicked, then onDismissed runs whenever it is set.
 */
#include "mac/ResultAlert.h"

#include <QMessageBox>
#include <QPushButton>

QMessageBox *ResultAlert::present(QWidget *parent, std::function<void()> onOk,
                                  std::function<void()> onDismissed) const
{
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setObjectName(QStringLiteral("resultAlert"));
    box->setProperty("resultAlertId", id.toString());
    QPushButton *ok = box->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    QObject::connect(box, &QMessageBox::finished, box, [box, ok, onOk = std::move(onOk),
                                                        onDismissed = std::move(onDismissed)](int) {
        // Compares against clickedButton, so a close that reports another or no clicked button
        // skips onOk but still reaches onDismissed.
        if (box->clickedButton() == ok && onOk)
            onOk();
        if (onDismissed)
            onDismissed();
    });
    // open() returns immediately; the outcome arrives only through the finished connection above.
    box->open();
    return box;
}
