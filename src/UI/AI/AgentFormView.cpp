/*
 * A form that creates or edits one agent on top of AgentFormModel. Widget edits flow into the
 * model through edit(), which copies the model's agent, applies one change and stores the whole
 * agent back; the time window and the keyword text go through their own model setters instead.
 * render copies the model back into the widgets, writing a widget only when its value differs, and
 * shows or hides the rows that depend on switches. Linked items, tools and the prompt open in
 * sheets whose callbacks read and write the model through guarded pointers, and after a save the
 * form closes itself only when it is not embedded.
 */
#include "UI/AI/AgentFormView.h"

#include "Features/AI/AgentEdits.h"
#include "Models/NamedColor.h"
#include "UI/AI/AgentPickerDialog.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSectionTitle.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormTimeField.h"
#include "UI/Form/FormToggleRow.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/SheetFrame.h"

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The time fields hold date-times; the time is put on today's date, and agentFormTime drops the
// date again.
QDateTime agentFormDate(QTime t)
{
    return QDateTime(QDate::currentDate(), t);
}

// Keeps hours and minutes only: 09:30:45 becomes 09:30, so render's comparisons with the model's
// times ignore seconds.
QTime agentFormTime(const QDateTime &d)
{
    return QTime(d.time().hour(), d.time().minute());
}

} // namespace

// The title depends only on whether an agent id was given: with one it is "编辑智能体", without one
// "新增智能体".
AgentFormView::AgentFormView(std::optional<qint64> agentId, AgentFormModel::OnSaved onSaved,
                             std::function<void()> switchToPrompt, QWidget *parent)
    : SettingsFormPage(agentId ? u"编辑智能体"_s : u"新增智能体"_s, parent)
    , m_model(new AgentFormModel(agentId, std::move(onSaved), this))
    , m_switchToPrompt(std::move(switchToPrompt))
{
    setObjectName(u"AgentFormView"_s);
    setSaveTitle(u"保存"_s);
    setMinimumSize(700, 520);
    // For an existing agent with a prompt callback, the cancel button becomes "编辑提示词" and runs
    // that callback instead of cancelling.
    if (agentId && m_switchToPrompt) {
        setCancelTitle(u"编辑提示词"_s);
        setOnCancel(m_switchToPrompt);
    }
    attach(m_model);

    m_activeRow = new FormToggleRow(u"启用"_s, u"启用这个智能体"_s, QString(), true, 480);
    addRow(m_activeRow);
    m_name = new FormInput(u"例如：售后规则 / 激活教程"_s, {}, 60, {}, 480);
    m_name->setObjectName(u"agentName"_s);
    addRow(new FormRow(u"智能体名称"_s, true, {}, m_name));
    m_priority = new FormIntInput(100, 0, 1000, {}, 200);
    m_priority->setObjectName(u"agentPriority"_s);
    addRow(new FormRow(u"优先级"_s, false, u"数字越小越先匹配"_s, m_priority));
    m_description = new FormTextArea(u"可不填"_s, {}, std::nullopt, 80, 480);
    m_description->setObjectName(u"agentDescription"_s);
    addRow(new FormRow(u"说明"_s, false, u"给自己看的备注"_s, m_description));

    addRow(new FormSectionTitle(u"生效时间"_s));
    auto *window = new QWidget;
    auto *windowColumn = new QVBoxLayout(window);
    windowColumn->setContentsMargins(0, 0, 0, 0);
    windowColumn->setSpacing(10);
    m_window = new FormSwitchRow(u"只在指定时间段启用"_s, QString(), false, 480);
    windowColumn->addWidget(m_window, 0, Qt::AlignLeft);
    m_windowLine = new QWidget;
    auto *line = new QHBoxLayout(m_windowLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // Both time fields start from the model's window times, placed on today's date.
    m_start = new FormTimeField(agentFormDate(m_model->start()));
    m_start->setObjectName(u"agentStart"_s);
    m_end = new FormTimeField(agentFormDate(m_model->end()));
    m_end->setObjectName(u"agentEnd"_s);
    line->addWidget(m_start);
    line->addWidget(new FormText(u"至"_s, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); }));
    line->addWidget(m_end);
    line->addStretch(1);
    windowColumn->addWidget(m_windowLine);
    addRow(new FormRow(u"限定时间段"_s, false, u"北京时间；不限定则全天生效"_s, window));

    addRow(new FormSectionTitle(u"角色提示词"_s));
    auto *prompt = new QWidget;
    auto *promptColumn = new QVBoxLayout(prompt);
    promptColumn->setContentsMargins(0, 0, 0, 0);
    m_promptNotice = new FormNotice(u"保存智能体后即可编辑提示词。"_s, u"info.circle"_s, NamedColor::orange(), 480);
    promptColumn->addWidget(m_promptNotice);
    // With a callback the prompt link is a plain button that runs it; without one it is a link
    // label that opens the prompt editor in a sheet. Either way it is kept as a plain widget.
    if (m_switchToPrompt) {
        m_promptLink = new FormButton(u"编辑提示词（Markdown）"_s, FormButton::Look::Plain, [this] { m_switchToPrompt(); });
    } else {
        auto *link = new FormLinkLabel(u"编辑提示词（Markdown）"_s, u"text.alignleft"_s);
        connect(link, &QAbstractButton::clicked, this, [this] { openPrompt(); });
        m_promptLink = link;
    }
    m_promptLink->setObjectName(u"agentPromptLink"_s);
    promptColumn->addWidget(m_promptLink, 0, Qt::AlignLeft);
    m_promptRow = new FormRow(u"提示词"_s, false,
                            u"在专用编辑页里编辑（通用 / 售前 / 售后 / 风控四个阶段），长文本也不卡"_s, prompt);
    addRow(m_promptRow);

    addRow(new FormSectionTitle(u"风控管理"_s));
    m_paidRow = new FormToggleRow(u"已付款订单"_s, u"已付款订单跳过"_s, QString(), false, 480);
    addRow(m_paidRow);
    m_refundRow = new FormToggleRow(u"退款中订单"_s, u"退款中的订单跳过"_s, QString(), true, 480);
    addRow(m_refundRow);
    m_keywordsRow = new FormToggleRow(u"风险关键词"_s, u"命中风险关键词时跳过"_s, QString(), false, 480);
    addRow(m_keywordsRow);
    m_keywords = new FormTextArea(u"例如：投诉、举报"_s, {}, std::nullopt, 100, 480);
    m_keywords->setObjectName(u"agentKeywords"_s);
    m_keywordsListRow = new FormRow(u"关键词列表"_s, false, u"每行一个，也可用逗号分隔"_s, m_keywords);
    addRow(m_keywordsListRow);
    m_riskAction = new FormSelect({{u"skip_all"_s, u"跳过全部自动回复"_s}, {u"skip_ai"_s, u"只跳过 AI"_s}},
                                u"skip_all"_s, u"请选择"_s, 260);
    m_riskAction->setObjectName(u"agentRiskAction"_s);
    // The hint starts with the "skip_all" text; render replaces it with the hint for the agent's
    // actual action.
    m_riskRow = new FormRow(u"命中后"_s, false, AgentEdits::riskActionHint(u"skip_all"_s), m_riskAction);
    addRow(m_riskRow);

    addRow(new FormSectionTitle(u"关联"_s));
    m_linked = new FormLinkLabel(AgentEdits::linkedTitle(0), u"shippingbox"_s);
    m_linked->setObjectName(u"agentLinked"_s);
    addRow(new FormRow(u"关联商品"_s, m_linked));
    m_tools = new FormLinkLabel(AgentEdits::toolsTitle(0), u"wrench.and.screwdriver"_s);
    m_tools->setObjectName(u"agentTools"_s);
    addRow(new FormRow(u"MCP 工具"_s, m_tools));

    connect(m_activeRow->switchRow(), &FormSwitchRow::toggled, this,
            [this](bool on) { edit([on](Agent &a) { a.isActive = on; }); });
    connect(m_name, &FormInput::textEdited, this, [this](const QString &t) { edit([t](Agent &a) { a.name = t; }); });
    connect(m_priority, &FormIntInput::valueChanged, this,
            [this](qint64 v) { edit([v](Agent &a) { a.priority = v; }); });
    connect(m_description, &FormTextArea::textChanged, this, [this](const QString &t) {
        // Text equal to the model's description is not written back, so a value render has just
        // set does not start another edit.
        if (t != m_model->agent().description)
            edit([t](Agent &a) { a.description = t; });
    });
    // The window switch and times go through the model's own setters rather than through edit().
    connect(m_window, &FormSwitchRow::toggled, this, [this](bool on) { m_model->setWindowOn(on); });
    connect(m_start, &FormTimeField::dateChanged, this,
            [this](const QDateTime &d) { m_model->setStart(agentFormTime(d)); });
    connect(m_end, &FormTimeField::dateChanged, this, [this](const QDateTime &d) { m_model->setEnd(agentFormTime(d)); });
    connect(m_paidRow->switchRow(), &FormSwitchRow::toggled, this,
            [this](bool on) { edit([on](Agent &a) { a.skipPaid = on; }); });
    connect(m_refundRow->switchRow(), &FormSwitchRow::toggled, this,
            [this](bool on) { edit([on](Agent &a) { a.skipRefund = on; }); });
    connect(m_keywordsRow->switchRow(), &FormSwitchRow::toggled, this,
            [this](bool on) { edit([on](Agent &a) { a.keywordsEnabled = on; }); });
    connect(m_keywords, &FormTextArea::textChanged, this, [this](const QString &t) {
        // Same guard as the description: only text that differs from the model's keyword text is
        // stored.
        if (t != m_model->keywordsText())
            m_model->setKeywordsText(t);
    });
    connect(m_riskAction, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { edit([s = v.toString()](Agent &a) { a.riskAction = s; }); });
    connect(m_linked, &QAbstractButton::clicked, this, [this] { openLinkedItems(); });
    connect(m_tools, &QAbstractButton::clicked, this, [this] { openTools(); });
    connect(m_model, &AgentFormModel::saved, this, &AgentFormView::afterSave);

    addFields({m_activeRow, m_name, m_priority, m_description, m_window, m_start, m_end, m_promptLink, m_paidRow,
               m_refundRow, m_keywordsRow, m_keywords, m_riskAction, m_linked, m_tools});
    // Fills the widgets from the model once before the form is shown.
    refresh();
}

FormSwitchRow *AgentFormView::activeSwitch() const
{
    return m_activeRow->switchRow();
}

FormSwitchRow *AgentFormView::paidSwitch() const
{
    return m_paidRow->switchRow();
}

FormSwitchRow *AgentFormView::refundSwitch() const
{
    return m_refundRow->switchRow();
}

FormSwitchRow *AgentFormView::keywordsSwitch() const
{
    return m_keywordsRow->switchRow();
}

bool AgentFormView::embedded() const
{
    // A value set by setEmbedded wins; without one, the page context decides.
    return m_embedded.value_or(PageContext::embeddedDetail(this));
}

void AgentFormView::edit(const std::function<void(Agent &)> &change)
{
    // Copy, change, store: the model receives a complete agent on every edit.
    Agent a = m_model->agent();
    change(a);
    m_model->setAgent(a);
}

void AgentFormView::showEvent(QShowEvent *event)
{
    SettingsFormPage::showEvent(event);
    // A new agent's form shows at once; its tool list comes when it comes.
    if (!m_toolsStarted && m_model->isNew()) {
        // The flag keeps later shows from loading the tools again; an existing agent never loads
        // them here.
        m_toolsStarted = true;
        m_model->loadTools();
    }
}

void AgentFormView::afterSave()
{
    // Embedded beside a list the form stays open; otherwise it closes through the page's close
    // action, and when there is none it stays.
    if (embedded())
        return;
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
}

// Each widget is written only when it differs from the model, so a field being typed into is not
// reset to the same value. A new agent shows the notice instead of the prompt link, and the
// keyword list and risk action rows appear only while keywords are enabled.
void AgentFormView::render()
{
    const Agent &a = m_model->agent();
    setError(m_model->error());
    if (activeSwitch()->isOn() != a.isActive)
        activeSwitch()->setOn(a.isActive);
    if (m_name->text() != a.name)
        m_name->setText(a.name);
    if (m_priority->value() != a.priority)
        m_priority->setValue(a.priority);
    if (m_description->text() != a.description)
        m_description->setText(a.description);
    if (m_window->isOn() != m_model->windowOn())
        m_window->setOn(m_model->windowOn());
    m_windowLine->setVisible(m_model->windowOn());
    if (agentFormTime(m_start->date()) != m_model->start())
        m_start->setDate(agentFormDate(m_model->start()));
    if (agentFormTime(m_end->date()) != m_model->end())
        m_end->setDate(agentFormDate(m_model->end()));
    m_promptNotice->setVisible(m_model->isNew());
    m_promptLink->setVisible(!m_model->isNew());
    if (paidSwitch()->isOn() != a.skipPaid)
        paidSwitch()->setOn(a.skipPaid);
    if (refundSwitch()->isOn() != a.skipRefund)
        refundSwitch()->setOn(a.skipRefund);
    if (keywordsSwitch()->isOn() != a.keywordsEnabled)
        keywordsSwitch()->setOn(a.keywordsEnabled);
    m_keywordsListRow->setVisible(a.keywordsEnabled);
    m_riskRow->setVisible(a.keywordsEnabled);
    if (m_keywords->text() != m_model->keywordsText())
        m_keywords->setText(m_model->keywordsText());
    if (m_riskAction->selection().toString() != a.riskAction)
        m_riskAction->setSelection(a.riskAction);
    // The row may have no hint label; the hint text then goes nowhere.
    if (m_riskRow->hint())
        m_riskRow->hint()->setText(AgentEdits::riskActionHint(a.riskAction));
    // The link titles show the counts of linked items and tool ids.
    m_linked->setTitle(AgentEdits::linkedTitle(a.linked.size()));
    m_tools->setTitle(AgentEdits::toolsTitle(a.mcpIds.size()));
    setTitle(m_model->title());
}

SheetFrame *AgentFormView::openLinkedItems()
{
    QPointer<AgentFormModel> model(m_model);
    // The picker reads the links and tool ids through getters each time it asks, so it sees the
    // model's current agent; once the model is gone these give empty lists and the setter does
    // nothing.
    auto *picker = new AgentPickerDialog(
        AgentPickerDialog::Page::LinkedItems, [model] { return model ? model->agent().linked : QList<LinkedItem>(); },
        [model](const QList<LinkedItem> &links) {
            if (!model)
                return;
            Agent a = model->agent();
            a.linked = links;
            model->setAgent(a);
        },
        {}, [model] { return model ? model->agent().mcpIds : QList<qint64>(); }, {});
    m_sheet = SheetFrame::present(this, picker, SheetFrame::SizeClass::Plain);
    return m_sheet;
}

SheetFrame *AgentFormView::openTools()
{
    QPointer<AgentFormModel> model(m_model);
    auto *picker = new AgentPickerDialog(
        AgentPickerDialog::Page::Tools, [model] { return model ? model->agent().linked : QList<LinkedItem>(); }, {},
        m_model->tools(), [model] { return model ? model->agent().mcpIds : QList<qint64>(); },
        [model](const QList<qint64> &ids) {
            if (!model)
                return;
            Agent a = model->agent();
            a.mcpIds = ids;
            model->setAgent(a);
        });
    m_sheet = SheetFrame::present(this, picker, SheetFrame::SizeClass::Plain);
    return m_sheet;
}

SheetFrame *AgentFormView::openPrompt()
{
    // An unsaved agent has no id, so no editor opens and null is returned.
    if (!m_model->agentId())
        return nullptr;
    // An agent with an empty name gets "提示词" as the page title.
    const QString name = m_model->agent().name.isEmpty() ? u"提示词"_s : m_model->agent().name;
    auto *page = new PromptEditorView(*m_model->agentId(), name);
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Plain);
    return m_sheet;
}
