#pragma once

#include "UI/Form/FormPage.h"

#include <QPointer>

#include <QCoroTask>

#include <optional>

class FormInput;
class FormTextArea;
class PackPromptsModel;

// The prompt editor sheet: an optional title (counter at 80) and the prompt
// (counter at 2000, red beyond). "保存" is off while the prompt is blank; it
// stores the title as typed and the first 2000 characters of the prompt,
// then reloads the table; the sheet closes only after that. A failure stays
// in the page's error line with everything typed kept.
class PackPromptEditPage : public FormPage
{
    Q_OBJECT

public:
    PackPromptEditPage(PackPromptsModel *model, std::optional<qint64> promptId, const QString &title,
                       const QString &content, QWidget *parent = nullptr);

    std::optional<qint64> promptId() const { return m_promptId; }
    FormInput *titleInput() const { return m_title; }
    FormTextArea *contentInput() const { return m_content; }

    QSize sizeHint() const override { return QSize(720, 520); }

    QCoro::Task<void> save();

private:
    void closeSheet();

    QPointer<PackPromptsModel> m_model;
    std::optional<qint64> m_promptId;
    FormInput *m_title = nullptr;
    FormTextArea *m_content = nullptr;
};
