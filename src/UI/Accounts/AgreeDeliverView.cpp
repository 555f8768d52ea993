/*
 * Lays out the deliver-after-agreement form (an enable switch, an optional message to the buyer,
 * and a pickup URL with a suggestion button, its text and a warning) and connects each control one
 * way into AgreeDeliverModel. User edits go from the switch, the text area and the URL input into
 * the model's setters. render() carries values the other way: it copies model values into the
 * controls only where they differ, and it sets the URL row's required mark and the visibility of
 * the suggestion widgets from the model.
 */
#include "UI/Accounts/AgreeDeliverView.h"

#include "Features/Accounts/AgreeDeliverModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"

#include <QColor>
#include <QPalette>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AgreeDeliverView::AgreeDeliverView(const QString &accountId, QWidget *parent)
    : SettingsFormPage(u"同意后发货"_s, parent)
    , m_model(new AgreeDeliverModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 440);

    attach(m_model);

    auto *toggle = new FormToggleRow(u"启用"_s, u"开启同意后发货"_s,
                                   u"开启后不再直接发卡券，改为发送提货链接，买家点「同意」后才确认发货"_s, false, 480);
    m_switch = toggle->switchRow();
    addRow(toggle);
    m_message = new FormTextArea(u"发给买家的提示语"_s, {}, std::nullopt, 120, 480);
    addRow(new FormRow(u"通知买家的话术"_s, false, u"可选"_s, m_message));

    auto *column = new QWidget;
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    m_url = new FormInput(u"https://…"_s, {}, std::nullopt, {}, 480);
    // The button only calls the model. The URL field changes only when render() later copies
    // model->url() into it.
    m_useSuggestion = new FormButton(u"填入本系统提货页"_s, FormButton::Look::Plain, [this] { m_model->useSuggestion(); });
    m_suggestionText = new FormText(QString(), 12, [](const QPalette &pal) { return FormStyle::tertiary(pal); });
    m_suggestionText->setMinimumWidth(480);
    m_warning = new FormNotice(QString(), u"info.circle"_s, QColor(0xFF, 0x95, 0x00), 480);
    stack->addWidget(m_url, 0, Qt::AlignLeft);
    stack->addWidget(m_useSuggestion, 0, Qt::AlignLeft);
    stack->addWidget(m_suggestionText, 0, Qt::AlignLeft);
    stack->addWidget(m_warning, 0, Qt::AlignLeft);
    m_urlRow = new FormRow(u"提货 URL"_s, false, {}, column);
    addRow(m_urlRow);

    connect(m_switch, &FormSwitchRow::toggled, m_model, &AgreeDeliverModel::setEnabled);
    connect(m_message, &FormTextArea::textChanged, m_model, &AgreeDeliverModel::setMessage);
    connect(m_url, &FormInput::textEdited, m_model, &AgreeDeliverModel::setUrl);

    addFields({m_switch, m_message, m_url, m_useSuggestion});
    // Runs last, once every field it may read exists.
    refresh();
}

void AgreeDeliverView::render()
{
    // Each control is written only when it disagrees with the model. Re-setting a field with the
    // text it already holds would disturb the editing in progress.
    if (m_switch->isOn() != m_model->isEnabled())
        m_switch->setOn(m_model->isEnabled());
    if (m_message->text() != m_model->message())
        m_message->setText(m_model->message());
    if (m_url->text() != m_model->url())
        m_url->setText(m_model->url());
    // The URL is marked required only while the mode is on. With the switch off, an empty URL
    // carries no required mark.
    m_urlRow->setRequired(m_model->isEnabled());

    const bool offers = m_model->offersSuggestion();
    m_useSuggestion->setVisible(offers);
    m_suggestionText->setVisible(offers);
    m_warning->setVisible(m_model->showsSuggestionWarning());
    // suggestion() is read only when offersSuggestion() is true. When it is false, the button and
    // its text are hidden and keep their old values. The warning's visibility is set separately
    // from showsSuggestionWarning().
    if (offers) {
        m_suggestionText->setText(m_model->suggestion()->url);
        m_warning->setText(m_model->suggestion()->warning);
    }
}
