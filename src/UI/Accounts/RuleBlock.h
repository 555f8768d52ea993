#pragma once

#include <QPointer>
#include <QWidget>

class DeliveryBlockRulesModel;
class FormButton;
class FormCards;
class FormIntInput;
class FormRow;
class FormSwitchRow;
class FormTextArea;
class FormToggleRow;

// The card of one delivery-block rule: its name, the "启用" switch and, while
// the rule is on, the reason, the rule's own settings (by its kind), the
// excluded items, and the order-closing switches. It edits rule `index` of
// the page's model and follows that rule as it changes.
class RuleBlock : public QWidget
{
    Q_OBJECT

public:
    RuleBlock(DeliveryBlockRulesModel *model, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }

    // Pieces tests look at; the optional ones are null for kinds without them.
    FormSwitchRow *enabledSwitch() const { return m_enabled; }
    QWidget *details() const { return m_details; }
    FormTextArea *reasonField() const { return m_reason; }
    FormIntInput *thresholdField() const { return m_threshold; }
    FormIntInput *minCountField() const { return m_minCount; }
    FormRow *scopeRow() const { return m_scopeRow; }
    FormCards *scopeCards() const { return m_scope; }
    FormButton *excludedButton() const { return m_excludedButton; }
    FormSwitchRow *autoCloseSwitch() const { return m_autoClose; }
    FormToggleRow *onlyCardRow() const { return m_onlyCardRow; }
    FormSwitchRow *onlyCardSwitch() const { return m_onlyCard; }
    // The open picker sheet, while it is open.
    QWidget *picker() const { return m_picker; }

    // Opens the excluded-items picker in a sheet (the button does this).
    void openPicker();

private:
    void render();
    QWidget *buildOwnSettings(QWidget *parent);

    DeliveryBlockRulesModel *m_model;
    int m_index;
    FormSwitchRow *m_enabled = nullptr;
    QWidget *m_details = nullptr;
    FormTextArea *m_reason = nullptr;
    FormIntInput *m_threshold = nullptr;
    FormIntInput *m_minCount = nullptr;
    FormRow *m_scopeRow = nullptr;
    FormCards *m_scope = nullptr;
    FormButton *m_excludedButton = nullptr;
    FormSwitchRow *m_autoClose = nullptr;
    FormToggleRow *m_onlyCardRow = nullptr;
    FormSwitchRow *m_onlyCard = nullptr;
    QPointer<QWidget> m_picker;
};
