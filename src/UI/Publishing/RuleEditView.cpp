/*
 * Builds the scheduled-rule editor page and keeps it in step with its RuleEditModel. The
 * constructor creates the model and lays out every row once through buildRows, which takes the
 * windows, accounts and materials sections from the section builders. After that the model holds
 * all the state: widget signals call model setters, and each changed signal re-renders the whole
 * page from the model. Each section's render rebuilds its rows only when their shape changes. Data
 * loads in showEvent, saving goes through the model, and the page closes when cancelled or when
 * the model asks.
 */
#include "UI/Publishing/RuleEditView.h"

#include "Models/NamedColor.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSectionTitle.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormToggleRow.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/MaterialRowContent.h"

#include <QLineEdit>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Kept equal to kRuleListWidth in the sections file, so the fields line up with the lists.
constexpr qreal kRuleFieldWidth = 480;

// render picks between the two window hints by whether the model has any windows.
const QString kNoWindowsHint =
    QStringLiteral("未设置：全天都会自动发布。建议限定白天时段，避免凌晨无人值守时发布导致账号掉线");
const QString kWindowsHint =
    QStringLiteral("只在这些时间段内自动发布；到点不在时段内会顺延到下个时段开始。手动「立即执行」不受限制");

} // namespace

// The model and the row painter take the page as their parent and are destroyed with it. The
// render call at the end fills every widget from the model before the page is shown.
RuleEditView::RuleEditView(std::optional<ScheduledRule> rule, QList<Account> accounts,
                           RuleEditModel::SavedAction onSaved, QWidget *parent)
    : FormPage(QString(), parent)
    , m_model(new RuleEditModel(std::move(rule), std::move(accounts), std::move(onSaved), this))
    , m_rowPainter(new MaterialRowContent(this))
{
    setObjectName(u"RuleEditView"_s);
    setMinimumSize(kMinimumSize);
    const bool creating = m_model->isNew();
    setTitle(creating ? u"新建规则"_s : u"编辑规则"_s);
    setSaveTitle(creating ? u"创建"_s : u"保存"_s);
    setCancelTitle(u"取消"_s);
    setOnCancel([this] { closeSheet(); });
    setOnSave([this] { m_model->save(); });
    buildRows();
    connect(m_model, &RuleEditModel::changed, this, &RuleEditView::render);
    connect(m_model, &RuleEditModel::closeRequested, this, &RuleEditView::closeSheet);
    render();
}

void RuleEditView::closeSheet()
{
    // The close action runs only when the page has one set.
    if (const Action close = pageClose())
        close();
}

void RuleEditView::buildRows()
{
    // Rows appear on the page in the order they are added here.
    m_name = new FormInput(u"例如：工作日上午新品轮播"_s, QString(), 60, QString(), kRuleFieldWidth);
    m_name->setObjectName(u"ruleNameField"_s);
    connect(m_name, &FormInput::textEdited, m_model, &RuleEditModel::setName);
    addRow(new FormRow(u"规则名称"_s, true, QString(), m_name));

    m_enabled = new FormToggleRow(u"状态"_s, u"保存后启用"_s, QString(), m_model->enabled, kRuleFieldWidth);
    connect(m_enabled->switchRow(), &FormSwitchRow::toggled, m_model, &RuleEditModel::setEnabled);
    addRow(m_enabled);

    addRow(new FormSectionTitle(u"发布频率"_s));
    m_daily = new FormIntInput(m_model->dailyCount, 1, 500, u"条"_s, 200);
    m_daily->setObjectName(u"ruleDailyField"_s);
    connect(m_daily, &FormIntInput::valueChanged, m_model, &RuleEditModel::setDailyCount);
    m_dailyRow = new FormRow(u"每天发布"_s, true, m_model->dailyHint(), m_daily);
    addRow(m_dailyRow);

    m_windowsRow = new FormRow(u"允许发布时段"_s, false, kWindowsHint, buildWindowEditor());
    addRow(m_windowsRow);

    addRow(new FormSectionTitle(u"账号与素材"_s));
    // The counts in these initial hints are replaced by render with the real numbers.
    m_accountsRow = new FormRow(u"发布账号"_s, true, u"规则会按账号轮转发布；已选 0 个"_s, buildAccountChooser());
    addRow(m_accountsRow);
    m_materialsRow = new FormRow(u"发布素材"_s, true, u"按列表顺序循环发布；已选 0 条"_s, buildMaterialList());
    addRow(m_materialsRow);
    m_random = new FormToggleRow(u"素材顺序"_s, u"随机选素材"_s,
                               u"开启：每轮把素材打乱后依次发，发完一轮再重新打乱，不会重复；关闭：按上面选择的顺序轮流发"_s,
                               m_model->randomMaterials, kRuleFieldWidth);
    connect(m_random->switchRow(), &FormSwitchRow::toggled, m_model, &RuleEditModel::setRandomMaterials);
    addRow(m_random);

    addRow(new FormSectionTitle(u"AI 增强"_s));
    m_aiImage = new FormToggleRow(u"重新生成图片"_s, u"每次发布前重新生成图片"_s, QString(), m_model->aiImage,
                                kRuleFieldWidth);
    connect(m_aiImage->switchRow(), &FormSwitchRow::toggled, m_model, &RuleEditModel::setAIImage);
    addRow(m_aiImage);
    m_aiCopy = new FormToggleRow(u"重新生成文案"_s, u"每次发布前重新生成标题和描述"_s,
                               u"开启后每次发布前会生成新的图片 / 标题和描述；需要素材已配置 AI 提示词或智能体"_s,
                               m_model->aiCopy, kRuleFieldWidth);
    connect(m_aiCopy->switchRow(), &FormSwitchRow::toggled, m_model, &RuleEditModel::setAICopy);
    addRow(m_aiCopy);

    m_note = new FormNotice(QString(), u"info.circle"_s, NamedColor::orange(), kRuleFieldWidth);
    m_noteRow = new FormRow(u"提示"_s, false, QString(), m_note);
    // The note row stays hidden until the model reports a removal note.
    m_noteRow->setVisible(false);
    addRow(m_noteRow);
    m_overview = new FormNotice(QString(), u"info.circle"_s, NamedColor::blue(), kRuleFieldWidth);
    m_overviewRow = new FormRow(u"概览"_s, false, QString(), m_overview);
    addRow(m_overviewRow);
}

void RuleEditView::render()
{
    // Re-entry guard: a render started while another is running returns at once. This keeps widget
    // signals fired by the writes below from recursing through model setters into render.
    if (m_rendering)
        return;
    m_rendering = true;
    const RuleEditModel &m = *m_model;
    // Text and number fields are written only when they differ from the model, so values the user
    // is typing are not rewritten.
    if (m_name->text() != m.name)
        m_name->setText(m.name);
    m_enabled->switchRow()->setOn(m.enabled);
    if (m_daily->value() != m.dailyCount)
        m_daily->setValue(m.dailyCount);
    m_dailyRow->hint()->setText(m.dailyHint());
    m_windowsRow->hint()->setText(m.windows.isEmpty() ? kNoWindowsHint : kWindowsHint);
    renderWindows();
    m_accountsRow->hint()->setText(u"规则会按账号轮转发布；已选 %1 个"_s.arg(m.accountIds.size()));
    renderAccounts();
    m_materialsRow->hint()->setText(u"按列表顺序循环发布；已选 %1 条"_s.arg(m.materialIds.size()));
    renderMaterials();
    m_random->switchRow()->setOn(m.randomMaterials);
    m_aiImage->switchRow()->setOn(m.aiImage);
    m_aiCopy->switchRow()->setOn(m.aiCopy);
    m_noteRow->setVisible(m.removedNote().has_value());
    m_note->setText(m.removedNote().value_or(QString()));
    // Example: 3 chosen accounts and 2 materials give "将使用 3 个账号轮转发布 2 个素材".
    m_overview->setText(u"将使用 %1 个账号轮转发布 %2 个素材"_s.arg(m.accountIds.size()).arg(m.materialIds.size()));
    setError(m.error().value_or(QString()));
    setSaving(m.isSaving());
    m_rendering = false;
}

MaterialPickerView *RuleEditView::openPicker()
{
    // Only one picker exists at a time: while it is alive the same picker is returned. m_picker is
    // a QPointer, so a later call after the picker is destroyed makes a new one.
    if (m_picker)
        return m_picker;
    const QList<qint64> &ids = m_model->materialIds;
    // The picker starts with the rule's current materials ticked; its result goes to the model's
    // applyPicked.
    auto *picker = new MaterialPickerView(true, QSet<qint64>(ids.cbegin(), ids.cend()));
    connect(picker, &MaterialPickerView::done, m_model, &RuleEditModel::applyPicked);
    SheetFrame::present(this, picker, SheetFrame::SizeClass::Plain);
    m_picker = picker;
    return picker;
}

void RuleEditView::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // Both loads run every time the page is shown, after the base class has handled the event.
    m_model->load();
    m_model->loadMaterials();
}
