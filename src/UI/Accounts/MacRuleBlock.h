#pragma once

#include <QPointer>
#include <QWidget>

class DeliveryBlockRulesModel;
class MFButton;
class MFCards;
class MFIntInput;
class MFRow;
class MFSwitchRow;
class MFTextArea;
class MFToggleRow;

// The card of one delivery-block rule: its name, the "启用" switch and, while
// the rule is on, the reason, the rule's own settings (by its kind), the
// excluded items, and the order-closing switches. It edits rule `index` of
// the page's model and follows that rule as it changes.
class MacRuleBlock : public QWidget
{
    Q_OBJECT

public:
    MacRuleBlock(DeliveryBlockRulesModel *model, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }

    // Pieces tests look at; the optional ones are null for kinds without them.
    MFSwitchRow *enabledSwitch() const { return m_enabled; }
    QWidget *details() const { return m_details; }
    MFTextArea *reasonField() const { return m_reason; }
    MFIntInput *thresholdField() const { return m_threshold; }
    MFIntInput *minCountField() const { return m_minCount; }
    MFRow *scopeRow() const { return m_scopeRow; }
    MFCards *scopeCards() const { return m_scope; }
    MFButton *excludedButton() const { return m_excludedButton; }
    MFSwitchRow *autoCloseSwitch() const { return m_autoClose; }
    MFToggleRow *onlyCardRow() const { return m_onlyCardRow; }
    MFSwitchRow *onlyCardSwitch() const { return m_onlyCard; }
    // The open picker sheet, while it is open.
    QWidget *picker() const { return m_picker; }

    // Opens the excluded-items picker in a sheet (the button does this).
    void openPicker();

private:
    void render();
    QWidget *buildOwnSettings(QWidget *parent);

    DeliveryBlockRulesModel *m_model;
    int m_index;
    MFSwitchRow *m_enabled = nullptr;
    QWidget *m_details = nullptr;
    MFTextArea *m_reason = nullptr;
    MFIntInput *m_threshold = nullptr;
    MFIntInput *m_minCount = nullptr;
    MFRow *m_scopeRow = nullptr;
    MFCards *m_scope = nullptr;
    MFButton *m_excludedButton = nullptr;
    MFSwitchRow *m_autoClose = nullptr;
    MFToggleRow *m_onlyCardRow = nullptr;
    MFSwitchRow *m_onlyCard = nullptr;
    QPointer<QWidget> m_picker;
};
