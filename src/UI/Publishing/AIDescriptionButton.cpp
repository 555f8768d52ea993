/*
 * Builds the control that sits under a description field: an instruction input tied both ways to
 * the shared AIDescriptionInstruction, a generate button with a spinner beside it, and an error
 * label. The form pushes its fields into m_inputs through the setters, and pressing the button
 * passes those inputs to AIDescriptionModel::generate. The model's changed signal runs render,
 * which reads the busy state, button title and error back from the model. Its generated signal is
 * forwarded unchanged as this widget's own.
 */
#include "UI/Publishing/AIDescriptionButton.h"

#include "Features/Publishing/AIDescriptionInstruction.h"
#include "Platform/Icons.h"
#include "UI/Form/FormInput.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kAIPurple(0xAF, 0x52, 0xDE);

} // namespace

AIDescriptionButton::AIDescriptionButton(QWidget *parent)
    : QWidget(parent)
    , m_model(new AIDescriptionModel(this))
{
    setObjectName(u"AIDescriptionButton"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    AIDescriptionInstruction &instruction = AIDescriptionInstruction::shared();
    m_instruction = new FormInput(kPlaceholder, instruction.text(), kInstructionLimit, {}, 480, Qt::AlignLeft, this);
    m_instruction->setObjectName(u"aiInstruction"_s);
    column->addWidget(m_instruction, 0, Qt::AlignLeft);
    // Edits go straight into the shared instruction. The changed handler brings in changes made
    // elsewhere, and the comparison keeps a change that began in this field from being written
    // back into it.
    connect(m_instruction, &FormInput::textEdited, &instruction, &AIDescriptionInstruction::setText);
    connect(&instruction, &AIDescriptionInstruction::changed, this, [this](const QString &text) {
        if (m_instruction->text() != text)
            m_instruction->setText(text);
    });

    auto *buttonRow = new QWidget(this);
    auto *row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_spinner = new Spinner(Spinner::Size::Small, buttonRow);
    m_spinner->setVisible(false);
    row->addWidget(m_spinner);
    m_button = new QToolButton(buttonRow);
    m_button->setObjectName(u"aiGenerate"_s);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setFont(FormStyle::font(13));
    m_button->setIconSize(QSize(14, 14));
    m_button->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_button);
    row->addStretch(1);
    column->addWidget(buttonRow);
    connect(m_button, &QToolButton::clicked, this, &AIDescriptionButton::generate);

    m_error = new QLabel(this);
    m_error->setObjectName(u"aiError"_s);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(FormStyle::font(12));
    m_error->setMaximumWidth(480);
    column->addWidget(m_error);

    connect(m_model, &AIDescriptionModel::changed, this, &AIDescriptionButton::render);
    connect(m_model, &AIDescriptionModel::generated, this, &AIDescriptionButton::generated);
    // One render up front gives the button its title and hides the error before the model first
    // changes.
    render();
}

void AIDescriptionButton::setTitle(const QString &title)
{
    // No render here: the button title is worked out from the description alone.
    m_inputs.title = title;
}

void AIDescriptionButton::setDescription(const QString &description)
{
    m_inputs.description = description;
    render();
}

void AIDescriptionButton::generate()
{
    m_model->generate(m_inputs);
}

void AIDescriptionButton::render()
{
    // While generating, the button is disabled, the spinner shows and the icon is dropped. The
    // palette is set on every pass so the disabled text keeps the tint at 60 % alpha.
    const bool busy = m_model->isGenerating();
    const QString title = PlainText::buttonText(m_model->buttonTitle(m_inputs.description));
    if (m_button->text() != title)
        m_button->setText(title); // plain-text: ok (through the helper above)
    m_button->setEnabled(!busy);
    m_spinner->setVisible(busy);
    m_button->setIcon(busy ? QIcon() : Icons::tinted(u"sparkles"_s, kAIPurple));
    QPalette pal = m_button->palette();
    pal.setColor(QPalette::ButtonText, kAIPurple);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, FormStyle::withAlpha(kAIPurple, 0.6));
    m_button->setPalette(pal);
    const std::optional<QString> error = m_model->error();
    // With no error the label gets empty text and is hidden.
    m_error->setText(error.value_or(QString()));
    FormStyle::setTextColor(m_error, FormStyle::red(palette()));
    m_error->setVisible(error.has_value());
}

void AIDescriptionButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // On a palette change, render re-applies the red error colour and the tinted icon.
    if (event->type() == QEvent::PaletteChange)
        render();
}
