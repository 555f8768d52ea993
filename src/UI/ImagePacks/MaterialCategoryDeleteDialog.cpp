/*
 * Builds the question asked before one category is deleted: a title and message taken from the
 * model, one button per delete choice, and a cancel button. Up to kInlineChoices choices sit
 * directly in the dialog's column; beyond that they go into a scroll area of fixed height. A
 * choice accepts the dialog before it emits `chosen` with the category and that choice's move
 * target, so listeners find the dialog already closed. Cancel only rejects and emits nothing.
 */
#include "UI/ImagePacks/MaterialCategoryDeleteDialog.h"

#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/WindowCloseKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MaterialCategoryDeleteDialog::MaterialCategoryDeleteDialog(
    const MaterialCategory &category, const QList<MaterialCategoriesModel::DeleteChoice> &choices, QWidget *parent)
    : QDialog(parent)
    , m_category(category)
{
    setObjectName(u"MaterialCategoryDeleteDialog"_s);
    setWindowTitle(u"删除分类"_s);
    WindowCloseKeys::install(this, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    m_title = new QLabel(MaterialCategoriesModel::deleteTitle(category), this);
    m_title->setObjectName(u"categoryDeleteTitle"_s);
    m_title->setFont(FormStyle::font(15, QFont::DemiBold));
    m_message = new QLabel(MaterialCategoriesModel::deleteMessage(category), this);
    m_message->setObjectName(u"categoryDeleteMessage"_s);
    m_message->setFont(FormStyle::font(13));
    // Both labels wrap between 300 and 420 pixels, so a long category name makes the dialog taller
    // rather than wider.
    for (QLabel *l : {m_title, m_message}) {
        PlainText::setPlain(l);
        l->setWordWrap(true);
        l->setMinimumWidth(300);
        l->setMaximumWidth(420);
    }
    FormStyle::setTextColor(m_message, FormStyle::secondary(palette()));
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addSpacing(4);

    // `list` and `holder` start as the dialog's own column and the dialog itself, and are swapped
    // for the scroll area's inner layout and widget only when there are too many choices, so the
    // button loop below needs no branch.
    QVBoxLayout *list = column;
    QWidget *holder = this;
    if (choices.size() > kInlineChoices) {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(u"categoryMoveChoices"_s);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::StyledPanel);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        holder = new QWidget(scroll);
        list = new QVBoxLayout(holder);
        list->setContentsMargins(6, 6, 6, 6);
        list->setSpacing(6);
        scroll->setWidget(holder);
        // Fits exactly kInlineChoices buttons: each button plus 6 of spacing, plus 12 for the
        // 6-pixel top and bottom margins; with 4 choices and button height h that is 4 × (h + 6) +
        // 12.
        scroll->setFixedHeight(kInlineChoices * (FormStyle::kButtonHeight + 6) + 12);
        column->addWidget(scroll);
    }
    for (const MaterialCategoriesModel::DeleteChoice &choice : choices) {
        // The target is copied out of `choice` so the lambda holds a value and not a reference
        // into the `choices` list, which the caller passed by reference.
        const std::optional<qint64> moveTo = choice.moveTo;
        auto *button = new FormButton(choice.title, choice.destructive ? FormButton::Look::Danger : FormButton::Look::Plain,
                                    [this, moveTo] {
                                        accept();
                                        Q_EMIT chosen(m_category, moveTo);
                                    },
                                    holder);
        m_choices.append(button);
        list->addWidget(button);
    }
    // The stretch goes only into the scroll holder, keeping the buttons packed at the top of it.
    if (list != column)
        list->addStretch(1);
    auto *cancelRow = new QHBoxLayout;
    cancelRow->addStretch(1);
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { reject(); }, this);
    m_cancel->setObjectName(u"categoryDeleteCancel"_s);
    cancelRow->addWidget(m_cancel);
    column->addLayout(cancelRow);
    // Focus starts on 取消, so the first keyboard activation deletes nothing.
    m_cancel->setFocus();
}
