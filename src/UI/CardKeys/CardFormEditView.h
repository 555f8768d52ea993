#pragma once

#include "Features/CardKeys/CardFormEditModel.h"
#include "UI/Form/FormPage.h"

#include <QHash>
#include <QPointer>

class FormInput;
class FormSelect;

// The sheet "编辑表单信息": one row per field of the buyer's form (a choice
// for a "select" field with options, else a text input), 保存 and 取消.
// The edits and the save live in a CardFormEditModel that belongs to the
// key's detail: closing the sheet during a save leaves the save running
// there, and nothing comes back into this page once it is gone.
class CardFormEditView : public FormPage
{
    Q_OBJECT

public:
    explicit CardFormEditView(CardFormEditModel *model, QWidget *parent = nullptr);
    ~CardFormEditView() override;

    CardFormEditModel *model() const { return m_model; }
    FormInput *input(const QString &key) const { return m_inputs.value(key); }
    FormSelect *select(const QString &key) const { return m_selects.value(key); }

private:
    void render();
    void closeSheet();

    QPointer<CardFormEditModel> m_model;
    QHash<QString, FormInput *> m_inputs;
    QHash<QString, FormSelect *> m_selects;
};
