#include "UI/Look/ResultAlertBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

QMessageBox *ResultAlertBox::present(const ResultAlert &alert, QWidget *parent, std::function<void()> onOk,
                                     std::function<void()> onDismissed)
{
    const QString &title = alert.title;
    const QString &message = alert.message;
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setObjectName(QStringLiteral("resultAlert"));
    // Texts come from the server as often as from us: shown as written, never
    // read as markup.
    box->setTextFormat(Qt::PlainText);
    if (auto *titleLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
    }
    if (auto *messageLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        messageLabel->setTextFormat(Qt::PlainText);
        // The box takes its width from the title and the button alone, so a
        // message under a short title wrapped after a few characters: give
        // the message its own line length, up to a readable measure.
        const QFontMetrics fm(messageLabel->font());
        int longest = 0;
        for (const QString &line : message.split(QLatin1Char('\n')))
            longest = std::max(longest, fm.horizontalAdvance(line));
        messageLabel->setMinimumWidth(std::min(longest + 2, kMessageMaxWidth));
    }
    box->setProperty("resultAlertId", alert.id.toString());
    QPushButton *ok = box->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    QObject::connect(box, &QMessageBox::finished, box, [box, ok, onOk = std::move(onOk),
                                                        onDismissed = std::move(onDismissed)](int) {
        if (box->clickedButton() == ok && onOk)
            onOk();
        if (onDismissed)
            onDismissed();
    });
    box->open();
    return box;
}
