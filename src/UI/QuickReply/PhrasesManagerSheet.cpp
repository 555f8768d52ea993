/*
 * Assembles the quick-phrase manager dialog: a header with the title and the done button over
 * three columns (categories, phrase list, editor) separated by hairlines, all sharing one
 * PhraseManagerModel that the dialog owns. The child widgets only emit requests; the dialog turns
 * rename and delete requests into window-modal dialogs whose callbacks call back into the model,
 * and shows the model's alerts. Loading waits for the first show, and Return is handled here so
 * that it closes the sheet only outside text fields.
 */
#include "UI/Look/SheetReturnKey.h"
#include "UI/QuickReply/PhrasesManagerSheet.h"

#include "UI/Look/WindowCloseKeys.h"

#include "Features/QuickReply/PhraseManagerModel.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/ChatText.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/QuickReply/PhraseCategoryColumn.h"
#include "UI/QuickReply/PhraseEditor.h"
#include "UI/QuickReply/PhraseManagerList.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/SheetFrame.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Thin divider between sections: vertical ones separate the three columns, a horizontal one sits
// under the header.
QWidget *rule(QWidget *parent, bool vertical)
{
    return new Hairline(vertical ? Qt::Vertical : Qt::Horizontal, parent);
}

} // namespace

PhrasesManagerSheet::PhrasesManagerSheet(QWidget *parent)
    : QDialog(parent)
    , m_model(new PhraseManagerModel(this))
{
    setObjectName(u"PhrasesManagerSheet"_s);
    setWindowTitle(u"管理快捷短语"_s);
    WindowCloseKeys::install(this, false);
    // Fixed size with no size grip, so the three-column layout always gets exactly kSize.
    setFixedSize(kSize);
    setSizeGripEnabled(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 13, 20, 13);
    auto *title = new ChatText(u"管理快捷短语"_s, 17, [](const QPalette &pal) { return FormStyle::primary(pal); }, this);
    title->setWeight(QFont::DemiBold);
    header->addWidget(title, 1);
    m_done = new FormButton(u"完成"_s, FormButton::Look::Plain, {}, this);
    m_done->setObjectName(u"phraseManagerDone"_s);
    header->addWidget(m_done);
    column->addLayout(header);
    column->addWidget(rule(this, false));

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_categories = new PhraseCategoryColumn(m_model, this);
    columns->addWidget(m_categories);
    columns->addWidget(rule(this, true));
    m_list = new PhraseManagerList(m_model, this);
    columns->addWidget(m_list);
    columns->addWidget(rule(this, true));
    m_editor = new PhraseEditor(m_model, this);
    // Only the editor has a stretch factor, so it takes the width left over by the category column
    // and the list.
    columns->addWidget(m_editor, 1);
    column->addLayout(columns, 1);

    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_model, &PhraseManagerModel::alertRaised, this, &PhrasesManagerSheet::showAlert);
    connect(m_categories, &PhraseCategoryColumn::renameRequested, this, &PhrasesManagerSheet::askRename);
    connect(m_categories, &PhraseCategoryColumn::deleteRequested, this, &PhrasesManagerSheet::askDeleteCategory);
    connect(m_list, &PhraseManagerList::deleteRequested, this, &PhrasesManagerSheet::askDeletePhrase);
    // Both the list and the editor ask to delete a phrase by id and lead to the same confirmation.
    connect(m_editor, &PhraseEditor::deleteRequested, this, &PhrasesManagerSheet::askDeletePhrase);
}

PhrasesManagerSheet *PhrasesManagerSheet::present(QWidget *parent)
{
    auto *sheet = new PhrasesManagerSheet(parent);
    // The sheet deletes itself when closed; window modality blocks only the parent window, and
    // show() returns at once rather than running a local loop as exec() would.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    SheetFrame::applySheetStyle(sheet);
    sheet->show();
    return sheet;
}

void PhrasesManagerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_started limits the search-box focus and the reload to the first show, so showing the sheet
    // again does not reload it.
    if (!m_started) {
        m_started = true;
        m_list->searchBox()->setFocus(Qt::OtherFocusReason);
        m_model->reload();
    }
}

void PhrasesManagerSheet::keyPressEvent(QKeyEvent *event)
{
    // Return is "完成", except when it comes from a text field (the add
    // field adds a category with it) or while no control of the sheet has
    // the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        // Accepting the event and returning early keeps Return away from QDialog's own handling in
        // every case, so only the check below can close the sheet.
        event->accept();
        // KeypadModifier is allowed so the keypad Enter key counts as plain; Shift- or Ctrl-Return
        // do nothing.
        const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
        if (plain && focus && focus->hasFocus() && !SheetReturnKey::inTextField(focus))
            accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PhrasesManagerSheet::showAlert(const QString &title, const QString &message)
{
    // Kept in a QPointer, so alertBox() reports null once the box is destroyed.
    m_alert = ResultAlertBox::present(ResultAlert(title, message), this);
}

void PhrasesManagerSheet::askRename(const QuickPhraseCategory &category)
{
    auto *dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(u"修改分类名称"_s);
    dialog->setLabelText(u"名称"_s);
    dialog->setTextValue(category.name);
    dialog->setOkButtonText(u"保存"_s);
    dialog->setCancelButtonText(u"取消"_s);
    // The rename acts on the category the dialog was opened for.
    connect(dialog, &QInputDialog::textValueSelected, m_model,
            [model = m_model, category](const QString &name) { model->renameCategory(category, name); });
    // As a QPointer, m_renameDialog turns null once the dialog deletes itself on close; open()
    // shows it window-modal without blocking.
    m_renameDialog = dialog;
    dialog->open();
}

void PhrasesManagerSheet::askDeleteCategory(const QuickPhraseCategory &category)
{
    // The category is captured by value, so the removal applies to the one named in the message
    // even if the model's lists change before the user confirms.
    m_confirm = ConfirmDialog::present(this, u"删除分类「"_s + category.name + u"」？"_s, u"该分类下的短语会归入「通用」。"_s,
                                       u"删除分类"_s, [model = m_model, category] { model->removeCategory(category); });
}

void PhrasesManagerSheet::askDeletePhrase(qint64 id)
{
    // The phrase is looked up by id in the model's current list; if it is no longer there, nothing
    // is asked.
    std::optional<QuickPhrase> phrase;
    for (const QuickPhrase &p : m_model->phrases()) {
        if (p.id == id) {
            phrase = p;
            break;
        }
    }
    if (!phrase)
        return;
    // A copy of the found phrase, not just its id, is handed to deletePhrase on confirmation.
    m_confirm = ConfirmDialog::present(this, u"删除这条短语？"_s, {}, u"删除"_s,
                                       [model = m_model, target = *phrase] { model->deletePhrase(target); });
}
