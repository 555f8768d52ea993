#pragma once

#include "UI/Pages/SheetFrame.h"
#include "Features/ImagePacks/MaterialCategoryEditModel.h"
#include "UI/Form/FormPage.h"

#include <QPointer>

#include <optional>

class FormInput;
class FormLinkLabel;
class FormNotice;

// The material category editor: name (counter at 40), description, and the
// three links of the category (image folders, agents, delivery cards), each
// opening a multi-pick sheet that edits the editor's id list directly. The
// link texts count the ids and name the first three known ones. "保存" is
// always offered; it sends the category (PUT to its path, or POST for a new
// one), awaits `onSaved` (the manager reloads) and only then closes. A
// failure stays in the error line with the input kept. A sheet of the form
// kit: minimum 680 × 520, ideal 720 × 560.
class MaterialCategoryEditor : public FormPage
{
    Q_OBJECT

public:
    using Pick = MaterialCategoryEditModel::Pick;

    MaterialCategoryEditor(std::optional<MaterialCategory> category, MaterialCategoryEditModel::OnSaved onSaved,
                           QWidget *parent = nullptr);

    // Opens the editor as a sheet over `parent`.
    static SheetFrame *present(QWidget *parent, std::optional<MaterialCategory> category,
                               MaterialCategoryEditModel::OnSaved onSaved);

    MaterialCategoryEditModel *model() const { return m_model; }
    FormInput *nameInput() const { return m_name; }
    FormInput *descInput() const { return m_desc; }
    FormLinkLabel *link(Pick pick) const;
    FormNotice *notice() const { return m_notice; }
    // Opens the picker of one list (what its link does).
    SheetFrame *openPick(Pick pick);
    SheetFrame *shownPick() const { return m_pickSheet; }

    QSize sizeHint() const override { return QSize(720, 560); }

    QCoro::Task<void> save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void closeSheet();

    MaterialCategoryEditModel *m_model;
    FormInput *m_name = nullptr;
    FormInput *m_desc = nullptr;
    FormLinkLabel *m_packs = nullptr;
    FormLinkLabel *m_agents = nullptr;
    FormLinkLabel *m_cards = nullptr;
    FormNotice *m_notice = nullptr;
    QPointer<SheetFrame> m_pickSheet;
    bool m_filled = false;
};
