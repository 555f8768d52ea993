#pragma once

#include "Features/Publishing/RuleEditModel.h"
#include "UI/Form/MFFormPage.h"
#include "UI/Publishing/MaterialPickerView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QUuid>

#include <optional>

class MFButton;
class MFCheckList;
class MFInput;
class MFIntInput;
class MFNotice;
class MFRow;
class MFTimeField;
class MFToggleRow;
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
class RuleEditView : public MFFormPage
{
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{760, 600};
    static constexpr QSize kIdealSize{800, 740};

    RuleEditView(std::optional<ScheduledRule> rule, QList<Account> accounts, RuleEditModel::SavedAction onSaved,
                 QWidget *parent = nullptr);

    RuleEditModel *model() const { return m_model; }
    QSize sizeHint() const override { return kIdealSize; }

    // Opens the material picker (multiple choice, the listed materials ticked).
    MaterialPickerView *openPicker();
    MaterialPickerView *picker() const { return m_picker; }

    // Parts, for tests.
    MFInput *nameField() const { return m_name; }
    MFToggleRow *enabledRow() const { return m_enabled; }
    MFRow *dailyRow() const { return m_dailyRow; }
    MFIntInput *dailyField() const { return m_daily; }
    MFRow *windowsRow() const { return m_windowsRow; }
    QList<MFTimeField *> startFields() const;
    QList<MFTimeField *> endFields() const;
    // Per window row: whether "跨午夜" shows, and whether its time is marked.
    QList<bool> midnightMarks() const;
    QList<bool> unreadableMarks() const;
    QList<QAbstractButton *> windowRemoveButtons() const;
    MFButton *addWindowButton() const { return m_addWindow; }
    MFButton *daytimeButton() const { return m_daytime; }
    MFButton *twoWindowsButton() const { return m_twoWindows; }
    MFButton *unlimitedButton() const { return m_unlimited; }
    MFRow *accountsRow() const { return m_accountsRow; }
    MFInput *accountSearch() const { return m_search; }
    MFCheckList *accountList() const { return m_accountList; }
    QAbstractButton *selectAllButton() const { return m_selectAll; }
    QAbstractButton *clearAccountsButton() const { return m_clearAccounts; }
    MFRow *materialsRow() const { return m_materialsRow; }
    QWidget *materialBox() const { return m_materialBox; }
    // Per material row: its text when the material is not known ("素材 #9",
    // "素材 #9（已不可用）"), else its title.
    QStringList materialTexts() const;
    QList<QAbstractButton *> materialUpButtons() const;
    QList<QAbstractButton *> materialDownButtons() const;
    QList<QAbstractButton *> materialRemoveButtons() const;
    MFButton *pickButton() const { return m_pick; }
    MFButton *clearMaterialsButton() const { return m_clearMaterials; }
    MFToggleRow *randomRow() const { return m_random; }
    MFToggleRow *aiImageRow() const { return m_aiImage; }
    MFToggleRow *aiCopyRow() const { return m_aiCopy; }
    MFRow *noteRow() const { return m_noteRow; }
    MFNotice *noteNotice() const { return m_note; }
    MFNotice *overviewNotice() const { return m_overview; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct WindowRow
    {
        QUuid id;
        QWidget *row = nullptr;
        MFTimeField *start = nullptr;
        MFTimeField *end = nullptr;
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

    MFInput *m_name = nullptr;
    MFToggleRow *m_enabled = nullptr;
    MFRow *m_dailyRow = nullptr;
    MFIntInput *m_daily = nullptr;
    MFRow *m_windowsRow = nullptr;
    QWidget *m_windowList = nullptr;
    QVBoxLayout *m_windowLayout = nullptr;
    QList<WindowRow> m_windowRows;
    MFButton *m_addWindow = nullptr;
    MFButton *m_daytime = nullptr;
    MFButton *m_twoWindows = nullptr;
    MFButton *m_unlimited = nullptr;
    MFRow *m_accountsRow = nullptr;
    MFInput *m_search = nullptr;
    QWidget *m_accountHolder = nullptr;
    QVBoxLayout *m_accountLayout = nullptr;
    MFCheckList *m_accountList = nullptr;
    QStringList m_accountListIds;
    QAbstractButton *m_selectAll = nullptr;
    QAbstractButton *m_clearAccounts = nullptr;
    MFRow *m_materialsRow = nullptr;
    QWidget *m_materialBox = nullptr;
    QVBoxLayout *m_materialLayout = nullptr;
    QList<MaterialRow> m_materialRows;
    QString m_materialKey;
    MFButton *m_pick = nullptr;
    MFButton *m_clearMaterials = nullptr;
    MFToggleRow *m_random = nullptr;
    MFToggleRow *m_aiImage = nullptr;
    MFToggleRow *m_aiCopy = nullptr;
    MFRow *m_noteRow = nullptr;
    MFNotice *m_note = nullptr;
    MFRow *m_overviewRow = nullptr;
    MFNotice *m_overview = nullptr;
};
