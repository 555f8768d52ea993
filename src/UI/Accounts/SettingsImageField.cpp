/*
 * Binds the base image control to an ImageSettingsPageModel in both directions: picked files and
 * URL edits go to the model, and every model change re-renders the control from the model's state.
 */
#include "UI/Accounts/SettingsImageField.h"

#include "Features/Accounts/ImageSettingsPageModel.h"

SettingsImageField::SettingsImageField(ImageSettingsPageModel *model, QWidget *parent)
    : FormSingleImage(model->image(), parent)
    , m_model(model)
{
    connect(this, &FormSingleImage::picked, m_model, [this](const QString &file) { m_model->uploadImage(file); });
    connect(this, &FormSingleImage::urlChanged, m_model, &ImageSettingsPageModel::setImage);
    connect(m_model, &AccountSettingsPageModel::changed, this, &SettingsImageField::render);
    render();
}

void SettingsImageField::render()
{
    // Values are pushed only when they differ, so a render never re-sets an unchanged URL or
    // upload state.
    if (url() != m_model->image())
        setUrl(m_model->image());
    if (isUploading() != m_model->isUploading())
        setUploading(m_model->isUploading());
    setEnabled(m_model->isLoaded());
}
