#pragma once

#include "Features/ImagePacks/MaterialCategoriesModel.h"

#include <QDialog>
#include <QList>

#include <optional>

class FormButton;
class QLabel;
class QScrollArea;

// The question before a material category is deleted: "删除分类「name」",
// what it holds, and the choices the manager offers: "删除" for a category
// without materials, else one "素材改归到「other」再删除" per other category
// (in a scrolling list once there are more than a few) and no plain
// deletion, so the only category holding materials offers none. "取消"
// (or Esc, or closing the window) deletes nothing. A choice closes the
// dialog and reports the category with its target, if any.
class MaterialCategoryDeleteDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kInlineChoices = 4;

    MaterialCategoryDeleteDialog(const MaterialCategory &category,
                                 const QList<MaterialCategoriesModel::DeleteChoice> &choices,
                                 QWidget *parent = nullptr);

    const MaterialCategory &category() const { return m_category; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QList<FormButton *> choiceButtons() const { return m_choices; }
    FormButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void chosen(const MaterialCategory &category, std::optional<qint64> moveTo);

private:
    MaterialCategory m_category;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QList<FormButton *> m_choices;
    FormButton *m_cancel = nullptr;
};
