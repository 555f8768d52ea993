#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QString>

class AgreeDeliverModel;
class MFButton;
class MFInput;
class MFNotice;
class MFRow;
class MFSwitchRow;
class MFText;
class MFTextArea;

// "同意后发货": the account's deliver-after-agreement mode. Pushed from the
// account detail page with the account's id; the settings and the server's
// pickup-page suggestion load when the page is first shown.
class AgreeDeliverView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit AgreeDeliverView(const QString &accountId, QWidget *parent = nullptr);

    AgreeDeliverModel *model() const { return m_model; }
    MFSwitchRow *enabledSwitch() const { return m_switch; }
    MFTextArea *messageField() const { return m_message; }
    MFInput *urlField() const { return m_url; }
    MFRow *urlRow() const { return m_urlRow; }
    MFButton *suggestionButton() const { return m_useSuggestion; }
    MFText *suggestionText() const { return m_suggestionText; }
    MFNotice *suggestionWarning() const { return m_warning; }

    QSize sizeHint() const override { return QSize(740, 560); }

private:
    void render() override;

    AgreeDeliverModel *m_model;
    MFSwitchRow *m_switch;
    MFTextArea *m_message;
    MFInput *m_url;
    MFRow *m_urlRow;
    MFButton *m_useSuggestion;
    MFText *m_suggestionText;
    MFNotice *m_warning;
};
