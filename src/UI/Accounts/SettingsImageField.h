#pragma once

#include "UI/Form/FormSingleImage.h"

class ImageSettingsPageModel;

// The picture of a settings page, bound to its model: a pick uploads the
// file (read and prepared away from the GUI thread), "删除" empties the path
// in the working copy, and the control shows the model's path and upload
// state. Usable only once the page has loaded.
class SettingsImageField : public FormSingleImage
{
    Q_OBJECT

public:
    explicit SettingsImageField(ImageSettingsPageModel *model, QWidget *parent = nullptr);

private:
    void render();

    ImageSettingsPageModel *m_model;
};
