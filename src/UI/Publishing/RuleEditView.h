#pragma once

#include "Features/Publishing/PublishAccountsVM.h"
#include "Features/Publishing/RuleEditModel.h"
#include "UI/Form/FormPage.h"
#include "UI/Publishing/MaterialPickerView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QUuid>

#include <optional>

class FormButton;
class FormCheckList;
class FormInput;
class FormIntInput;
class FormNotice;
class FormRow;
class FormTimeField;
class FormToggleRow;
class MaterialRowContent;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The editor of one scheduled rule ("新建规则" / "编辑规则"), in a sheet of
// at least 760 × 600 (800 × 740 when there is room): name and switch; the
// daily count with the spacing it gives; the publish windows (each row two
// time fields, "跨午夜" when it wraps, a red mark on a stored time that could
// not be read); the accounts (a search field from 7 accounts, 全选当前,
// 清空); the materials in publish order (up, down, remove; the picker adds
// and drops); the AI switches; the clean-up note and the overview. "创建" or
// "保存" (Ctrl+S) checks and saves; "取消" and Esc close without a request.
class RuleEditView : public FormPage
{
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{760, 600};
    static constexpr QSize kIdealSize{800, 740};

    RuleEditView(std::optional<ScheduledRule> rule, QList<Account> accounts, RuleEditModel::SavedAction onSaved,
                 QWidget *parent = nullptr);

    RuleEditModel *model() const { return m_model; }
    // Takes the accounts from their owner, now and whenever it loads them
    // again; a failed load shows in the account chooser with 重试.
    void followAccounts(PublishAccountsVM *accounts);
    QSize sizeHint() const override { return kIdealSize; }

    // Opens the material picker (multiple choice, the listed materials ticked).
    MaterialPickerView *openPicker();
    MaterialPickerView *picker() const { return m_picker; }

    // Parts, for tests.
    FormInput *nameField() const { return m_name; }
    FormToggleRow *enabledRow() const { return m_enabled; }
    FormRow *dailyRow() const { return m_dailyRow; }
    FormIntInput *dailyField() const { return m_daily; }
    FormRow *windowsRow() const { return m_windowsRow; }
    QList<FormTimeField *> startFields() const;
    QList<FormTimeField *> endFields() const;
    // Per window row: whether "跨午夜" shows, and whether its time is marked.
    QList<bool> midnightMarks() const;
    QList<bool> unreadableMarks() const;
    QList<QAbstractButton *> windowRemoveButtons() const;
    FormButton *addWindowButton() const { return m_addWindow; }
    FormButton *daytimeButton() const { return m_daytime; }
    FormButton *twoWindowsButton() const { return m_twoWindows; }
    FormButton *unlimitedButton() const { return m_unlimited; }
    FormRow *accountsRow() const { return m_accountsRow; }
    FormInput *accountSearch() const { return m_search; }
    FormCheckList *accountList() const { return m_accountList; }
    QAbstractButton *selectAllButton() const { return m_selectAll; }
    QAbstractButton *clearAccountsButton() const { return m_clearAccounts; }
    // The failed account load: shown with its text, and 重试.
    QWidget *accountsFailedLine() const { return m_accountsFailed; }
    FormNotice *accountsFailedNotice() const { return m_accountsFailedNotice; }
    FormButton *accountsRetryButton() const { return m_accountsRetry; }
    FormRow *materialsRow() const { return m_materialsRow; }
    QWidget *materialBox() const { return m_materialBox; }
    // Per material row: its text when the material is not known ("素材 #9",
    // "素材 #9（已不可用）"), else its title.
    QStringList materialTexts() const;
    QList<QAbstractButton *> materialUpButtons() const;
    QList<QAbstractButton *> materialDownButtons() const;
    QList<QAbstractButton *> materialRemoveButtons() const;
    FormButton *pickButton() const { return m_pick; }
    FormButton *clearMaterialsButton() const { return m_clearMaterials; }
    FormToggleRow *randomRow() const { return m_random; }
    FormToggleRow *aiImageRow() const { return m_aiImage; }
    FormToggleRow *aiCopyRow() const { return m_aiCopy; }
    FormRow *noteRow() const { return m_noteRow; }
    FormNotice *noteNotice() const { return m_note; }
    FormNotice *overviewNotice() const { return m_overview; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct WindowRow
    {
        QUuid id;
        QWidget *row = nullptr;
        FormTimeField *start = nullptr;
        FormTimeField *end = nullptr;
        QLabel *midnight = nullptr;
        QWidget *unreadable = nullptr;
        QAbstractButton *remove = nullptr;
    };
    struct MaterialRow
    {
        QWidget *row = nullptr;
        QString text;
        QAbstractButton *up = nullptr;
        QAbstractButton *down = nullptr;
        QAbstractButton *remove = nullptr;
    };

    void buildRows();
    QWidget *buildWindowEditor();
    QWidget *buildAccountChooser();
    QWidget *buildMaterialList();
    void render();
    void renderWindows();
    void renderAccounts();
    void renderMaterials();
    void closeSheet();

    RuleEditModel *m_model;
    MaterialRowContent *m_rowPainter;
    QPointer<MaterialPickerView> m_picker;
    bool m_rendering = false;

    FormInput *m_name = nullptr;
    FormToggleRow *m_enabled = nullptr;
    FormRow *m_dailyRow = nullptr;
    FormIntInput *m_daily = nullptr;
    FormRow *m_windowsRow = nullptr;
    QWidget *m_windowList = nullptr;
    QVBoxLayout *m_windowLayout = nullptr;
    QList<WindowRow> m_windowRows;
    FormButton *m_addWindow = nullptr;
    FormButton *m_daytime = nullptr;
    FormButton *m_twoWindows = nullptr;
    FormButton *m_unlimited = nullptr;
    FormRow *m_accountsRow = nullptr;
    FormInput *m_search = nullptr;
    QWidget *m_accountHolder = nullptr;
    QVBoxLayout *m_accountLayout = nullptr;
    FormCheckList *m_accountList = nullptr;
    QStringList m_accountListIds;
    QAbstractButton *m_selectAll = nullptr;
    QAbstractButton *m_clearAccounts = nullptr;
    QWidget *m_accountsFailed = nullptr;
    FormNotice *m_accountsFailedNotice = nullptr;
    FormButton *m_accountsRetry = nullptr;
    QPointer<PublishAccountsVM> m_accountSource;
    FormRow *m_materialsRow = nullptr;
    QWidget *m_materialBox = nullptr;
    QVBoxLayout *m_materialLayout = nullptr;
    QList<MaterialRow> m_materialRows;
    QString m_materialKey;
    FormButton *m_pick = nullptr;
    FormButton *m_clearMaterials = nullptr;
    FormToggleRow *m_random = nullptr;
    FormToggleRow *m_aiImage = nullptr;
    FormToggleRow *m_aiCopy = nullptr;
    FormRow *m_noteRow = nullptr;
    FormNotice *m_note = nullptr;
    FormRow *m_overviewRow = nullptr;
    FormNotice *m_overview = nullptr;
};
