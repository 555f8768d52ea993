#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class AgreeDeliverModel;
class FormButton;
class FormInput;
class FormNotice;
class FormRow;
class FormSwitchRow;
class FormText;
class FormTextArea;

// "同意后发货": the account's deliver-after-agreement mode. Pushed from the
// account detail page with the account's id; the settings and the server's
// pickup-page suggestion load when the page is first shown.
class AgreeDeliverView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit AgreeDeliverView(const QString &accountId, QWidget *parent = nullptr);

    AgreeDeliverModel *model() const { return m_model; }
    FormSwitchRow *enabledSwitch() const { return m_switch; }
    FormTextArea *messageField() const { return m_message; }
    FormInput *urlField() const { return m_url; }
    FormRow *urlRow() const { return m_urlRow; }
    FormButton *suggestionButton() const { return m_useSuggestion; }
    FormText *suggestionText() const { return m_suggestionText; }
    FormNotice *suggestionWarning() const { return m_warning; }

    QSize sizeHint() const override { return QSize(740, 560); }

private:
    void render() override;

    AgreeDeliverModel *m_model;
    FormSwitchRow *m_switch;
    FormTextArea *m_message;
    FormInput *m_url;
    FormRow *m_urlRow;
    FormButton *m_useSuggestion;
    FormText *m_suggestionText;
    FormNotice *m_warning;
};
