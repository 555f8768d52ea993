#pragma once

#include "Models/PackPrompt.h"
#include "UI/Form/FormPage.h"

#include <QList>
#include <QPointer>

#include <QCoroTask>

#include <functional>

class GenCapsule;
class FormIntInput;
class FormRow;
class PackPromptsModel;

// The generation sheet: the target folder, the chosen prompts as chips and
// the images per prompt (1 to 20). "开始生成" is off without prompts or above
// 100 images in all. On success the sheet closes and the task list takes
// over; a failure stays in the page's error line.
class PackGeneratePage : public FormPage
{
    Q_OBJECT

public:
    PackGeneratePage(PackPromptsModel *model, const QList<PackPrompt> &prompts, const QString &packName,
                     std::function<void()> onSubmitted, QWidget *parent = nullptr);

    const QList<PackPrompt> &prompts() const { return m_prompts; }
    FormIntInput *countInput() const { return m_count; }
    FormRow *countRow() const { return m_countRow; }
    QList<GenCapsule *> chips() const { return m_chips; }

    QSize sizeHint() const override { return QSize(680, 420); }

    QCoro::Task<void> submit();

private:
    void refresh();
    void closeSheet();

    QPointer<PackPromptsModel> m_model;
    QList<PackPrompt> m_prompts;
    std::function<void()> m_onSubmitted;
    FormIntInput *m_count = nullptr;
    FormRow *m_countRow = nullptr;
    QList<GenCapsule *> m_chips;
};
