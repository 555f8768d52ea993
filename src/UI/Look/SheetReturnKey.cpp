/*
 * Makes Return and Enter run a sheet's action through three shortcuts scoped to the sheet and its
 * children. An event filter on the sheet accepts the ShortcutOverride that comes before shortcut
 * matching whenever a text field has focus. Accepting it sends the key to the focused widget as an
 * ordinary key press instead of triggering the shortcut.
 */
#include "UI/Look/SheetReturnKey.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

namespace {

// Lets a text field in the sheet keep its Return: the key is claimed for
// the field before the sheet's shortcut can take it.
class SheetReturnFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // The check uses the application's focus widget, not `watched`, because the filter
            // sits on the sheet itself.
            if (returnKey && SheetReturnKey::inTextField(QApplication::focusWidget())) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace SheetReturnKey {

bool inTextField(const QWidget *focus)
{
    if (!focus)
        return false;
    // A read-only line edit leaves Return to the sheet.
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return !line->isReadOnly();
    if (qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus))
        return true;
    if (qobject_cast<const QAbstractSpinBox *>(focus))
        return true;
    // Only an editable combo box keeps the key; a plain one lets Return run the action.
    if (const auto *combo = qobject_cast<const QComboBox *>(focus))
        return combo->isEditable();
    return false;
}

void install(QWidget *sheet, std::function<void()> done)
{
    sheet->installEventFilter(new SheetReturnFilter(sheet));
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                                    QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, sheet);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // `done` is copied into the lambda and checked on each activation, so an empty function
        // makes the keys do nothing.
        QObject::connect(shortcut, &QShortcut::activated, sheet, [done] {
            if (done)
                done();
        });
    }
}

} // namespace SheetReturnKey
