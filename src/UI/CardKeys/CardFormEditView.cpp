/*
 * Builds the edit sheet from the model's field list, one row per field, and writes each edit
 * straight into the model by field key. The model drives the saving state, the error and the
 * closing through its changed and finished signals. m_model is a QPointer, so every callback
 * checks it, and the destructor releases the model instead of deleting it.
 */
#include "UI/CardKeys/CardFormEditView.h"

#include "Features/CardKeys/CardFormEditModel.h"
#include "UI/Pages/PageHold.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSelect.h"
#include "UI/Look/PageContext.h"

using namespace Qt::StringLiterals;

CardFormEditView::CardFormEditView(CardFormEditModel *model, QWidget *parent)
    : FormPage(u"编辑表单信息"_s, parent)
    , m_model(model)
{
    setObjectName(u"CardFormEditView"_s);
    // The hold kind comes from whether a save is running and whether unsaved changes exist; once
    // the model is gone, nothing holds the page.
    new PageHold(this, [model = m_model] {
        return model ? PageHold::from(model->saving(), !model->changes().isEmpty()) : PageHold::Kind::None;
    });
    setMinimumSize(680, 400);
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setOnCancel([this] { closeSheet(); });
    setOnSave([this] {
        if (m_model)
            m_model->save();
    });
    // Controls are stored by key, so a duplicated key still gets a row of its own, but only its
    // last control stays reachable through input() or select().
    for (const CardFormField &field : model->fields()) {
        const QString key = field.key;
        QWidget *control = nullptr;
        if (CardFormEditModel::isSelect(field)) {
            // The select starts from the model's current string wrapped in a QVariant, and a
            // chosen value is written back as a string.
            auto *select = new FormSelect(CardFormEditModel::choices(field), QVariant(model->value(key)), u"请选择"_s, 300);
            connect(select, &FormSelect::selectionChanged, this, [this, key](const QVariant &value) {
                if (m_model)
                    m_model->setValue(key, value.toString());
            });
            m_selects.insert(key, select);
            control = select;
        } else {
            auto *input = new FormInput(CardFormEditModel::placeholder(field), model->value(key), std::nullopt, QString(), 480);
            connect(input, &FormInput::textEdited, this, [this, key](const QString &text) {
                if (m_model)
                    m_model->setValue(key, text);
            });
            m_inputs.insert(key, input);
            control = input;
        }
        addRow(new FormRow(field.label, field.required, QString(), control));
    }
    connect(model, &CardFormEditModel::changed, this, &CardFormEditView::render);
    connect(model, &CardFormEditModel::finished, this, &CardFormEditView::closeSheet);
    render();
}

CardFormEditView::~CardFormEditView()
{
    // The sheet is gone; a save under way finishes in the model.
    if (m_model)
        m_model->release();
}

void CardFormEditView::render()
{
    if (!m_model)
        return;
    setSaving(m_model->saving());
    setError(m_model->error().value_or(QString()));
}

void CardFormEditView::closeSheet()
{
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
}
