#pragma once

#include "Features/Publishing/AIDescriptionModel.h"

#include <QWidget>

class FormInput;
class Spinner;
class QLabel;
class QToolButton;

// Under a description field: the operator's instruction for the AI
// ("AI 提示词（可选）…", shared by every form and kept in the settings) and
// the button that has the server write the description ("AI 生成描述", or
// "AI 优化描述" when there is one; "AI 生成中…" while it runs). The form hands
// it its title, description, brand, condition and price as they change; a
// new description comes back through `generated`. A failure shows in red
// under the button and the description stays.
class AIDescriptionButton : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPlaceholder =
        QStringLiteral("AI 提示词（可选）：例如「突出不过包退、语气亲切、分点列出」");
    static constexpr int kInstructionLimit = 800;

    explicit AIDescriptionButton(QWidget *parent = nullptr);

    // The form's fields, as they change. The category sent is the empty text
    // unless one is set.
    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setCategory(const QString &category) { m_inputs.category = category; }
    void setBrand(const QString &brand) { m_inputs.brand = brand; }
    void setCondition(const QString &condition) { m_inputs.condition = condition; }
    void setPrice(const QString &price) { m_inputs.price = price; }

    AIDescriptionModel *model() const { return m_model; }
    FormInput *instructionField() const { return m_instruction; }
    QToolButton *button() const { return m_button; }
    QLabel *errorLabel() const { return m_error; }

    // What pressing the button does.
    void generate();

Q_SIGNALS:
    void generated(const QString &description);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    AIDescriptionModel *m_model;
    AIDescriptionModel::Inputs m_inputs;
    FormInput *m_instruction;
    QToolButton *m_button;
    Spinner *m_spinner;
    QLabel *m_error;
};
