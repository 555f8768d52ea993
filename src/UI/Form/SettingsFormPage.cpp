/*
 * attach() binds the page to its model. From then on, each `changed` runs refresh(), which renders
 * and then sets the failed row, the fields' enabled state and the save button. The first show
 * triggers a load, and each raised alert replaces any box already on screen.
 */
#include "UI/Form/SettingsFormPage.h"

#include "Core/AccountSettingsPageModel.h"
#include "UI/Form/AccountLoadFailedRow.h"
#include "UI/Look/ResultAlertBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QShowEvent>

SettingsFormPage::SettingsFormPage(const QString &title, QWidget *parent)
    : FormPage(title, parent)
{
}

QMessageBox *SettingsFormPage::alertBox() const
{
    return m_alertBox;
}

void SettingsFormPage::attach(AccountSettingsPageModel *model, Options options)
{
    // Takes a non-null model, and only once.
    Q_ASSERT(model && !m_model);
    m_model = model;
    m_options = options;
    // The failed row exists only if the model is unloaded at attach time.
    if (!model->isLoaded()) {
        m_failed = new AccountLoadFailedRow;
        connect(m_failed, &AccountLoadFailedRow::retryRequested, this, [this] { m_model->load(); });
        addRow(m_failed);
    }
    setOnSave([this] { m_model->save(); });
    connect(model, &AccountSettingsPageModel::changed, this, &SettingsFormPage::refresh);
    connect(model, &AccountSettingsPageModel::alertRaised, this, &SettingsFormPage::presentAlert);
}

void SettingsFormPage::addFields(const QList<QWidget *> &fields)
{
    for (QWidget *field : fields)
        m_fields.append(field);
}

void SettingsFormPage::refresh()
{
    render();
    if (!m_model)
        return;
    if (m_failed)
        m_failed->follow(m_model);
    const bool loaded = m_model->isLoaded();
    // Fields are held through QPointer, so deleted ones are skipped.
    for (const QPointer<QWidget> &field : std::as_const(m_fields)) {
        if (field)
            field->setEnabled(loaded);
    }
    setSaving(m_model->isSaving());
    // Save stays off until a load succeeds or while the page blocks it.
    setSaveDisabled(!loaded || saveBlocked());
}

void SettingsFormPage::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // m_started limits this to the first show.
    if (m_started || !m_model)
        return;
    m_started = true;
    if (!m_model->isLoaded())
        m_model->load();
}

void SettingsFormPage::presentAlert()
{
    const std::optional<ResultAlert> alert = m_model->alert();
    if (!alert)
        return;
    // The older box is closed before the new one is presented.
    if (m_alertBox)
        m_alertBox->close();
    // Guarded pointers make the callbacks do nothing once the page or the model is gone.
    QPointer<AccountSettingsPageModel> model(m_model);
    QPointer<SettingsFormPage> self(this);
    // Decided now from this alert, not from whatever the model holds when the box is dismissed.
    const bool closes = m_options.closeOnSaved && alert->outcome == ResultAlert::Outcome::Saved;
    m_alertBox = ResultAlertBox::present(
        *alert, this,
        [self, closes] {
            // The back button pops a pushed page or closes its sheet,
            // whichever the presenter set up; it may delete the page later.
            if (closes && self)
                self->backButton()->click();
        },
        [model, shown = *alert] {
            // A newer alert may stand in the model by now.
            if (model && model->alert() == shown)
                model->clearAlert();
        });
}
