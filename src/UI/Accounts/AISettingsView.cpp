/*
 * Builds the three-tab AI settings form for one account and keeps it in two-way sync with an
 * AISettingsModel. Each widget's change signal writes into the model, mostly through `edit`, which
 * rewrites the whole settings record. render() reads the model back out and shows only the current
 * tab's rows, then narrows them further by the enable, bargain and channel state. It sets each
 * widget only where the widget's value differs from the model's, so an edit that leads to a render
 * does not push text back into the field being typed in. attach() links the model to the
 * SettingsFormPage base, and render() and saveBlocked() override that base's hooks.
 */
#include "UI/Accounts/AISettingsView.h"

#include "Core/Services/AIServices.h"
#include "Features/Accounts/AISettingsModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormTimeField.h"
#include "UI/Form/FormToggleRow.h"
#include "UI/Look/FormStyle.h"

#include <QDate>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// FormTimeField works in QDateTime, so a time of day is carried on today's date; only the time
// part is read back.
QDateTime aiSettingsDateOf(QTime t)
{
    return QDateTime(QDate::currentDate(), t);
}

// Drops seconds and milliseconds, so 09:30:45 comes back as 09:30 and render's comparison against
// the model's time ignores them.
QTime aiSettingsTimeOf(const QDateTime &d)
{
    return QTime(d.time().hour(), d.time().minute());
}

} // namespace

AISettingsView::AISettingsView(const QString &accountId, QWidget *parent)
    : SettingsFormPage(u"AI 设置"_s, parent)
    , m_model(new AISettingsModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setForceBack(true);
    setMinimumSize(700, 480);
    // The order of these titles is the tab index that m_tabRows and render's clamp rely on.
    setTabs({u"基础设置"_s, u"模型与通道"_s, u"议价与提示词"_s});

    // The option asks the base page to close once the model reports a save.
    attach(m_model, {.closeOnSaved = true});

    // "保存并测试连接" stands beside "保存", never in the cancel place.
    m_test = new FormButton(u"保存并测试连接"_s, FormButton::Look::Plain, [this] { m_model->test(); });
    m_test->setObjectName(u"aiSettingsTest"_s);
    addAccessoryButton(m_test);

    // Read-modify-write of the whole record: toggling the credit switch copies settings(), sets
    // creditCheck on the copy and writes the copy back, leaving every other field as it was.
    const auto edit = [this](auto change) {
        API::AISettings st = m_model->settings();
        change(st);
        m_model->setSettings(st);
    };

    // Tab 0.
    m_enabledRow = new FormToggleRow(u"启用 AI 回复"_s, u"启用 AI 回复"_s,
                                   u"开启后将使用 AI 自动回复消息；需要先配置好服务商、地址、密钥和模型"_s, false, 480);
    addRow(m_enabledRow);
    // The limit switch and the start/end line share one column, so the pair is a single FormRow
    // that render can hide as a unit.
    auto *window = new QWidget;
    auto *windowColumn = new QVBoxLayout(window);
    windowColumn->setContentsMargins(0, 0, 0, 0);
    windowColumn->setSpacing(10);
    m_limit = new FormSwitchRow(u"限定启用时间段"_s, QString(), false, 480);
    windowColumn->addWidget(m_limit, 0, Qt::AlignLeft);
    m_windowLine = new QWidget;
    auto *line = new QHBoxLayout(m_windowLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // The fields start from the model's times; render resets them later if the model changes.
    m_start = new FormTimeField(aiSettingsDateOf(m_model->start()));
    m_start->setObjectName(u"aiSettingsStart"_s);
    m_end = new FormTimeField(aiSettingsDateOf(m_model->end()));
    m_end->setObjectName(u"aiSettingsEnd"_s);
    auto *to = new FormText(u"至"_s, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); });
    line->addWidget(m_start);
    line->addWidget(to);
    line->addWidget(m_end);
    line->addStretch(1);
    windowColumn->addWidget(m_windowLine);
    m_windowRow = new FormRow(u"启用时间范围"_s, false, u"不限定则全天启用；时间段外不使用 AI 回复"_s, window);
    addRow(m_windowRow);
    // Placeholder hint; render replaces it with one built from the stored switch and the model's
    // creditRuleEnabled().
    m_creditRow = new FormToggleRow(u"信用度检查"_s, u"买家信用度检查"_s,
                                  AISettingsModel::creditHint(false, std::nullopt), false, 480);
    addRow(m_creditRow);

    // Tab 1.
    m_channel = new FormSelect({}, 0, u"请选择"_s, 320);
    m_channel->setObjectName(u"aiSettingsChannel"_s);
    auto *channelRow = new FormRow(u"AI 通道"_s, false,
                                 u"选择通道后，接口地址和密钥由通道统一维护，账号只保留模型覆盖"_s, m_channel);
    addRow(channelRow);
    m_channelProvider = new FormInfoRow(u"服务商"_s, QString());
    addRow(m_channelProvider);
    m_channelAddress = new FormInfoRow(u"API 地址"_s, QString());
    addRow(m_channelAddress);
    QList<FormSelect::Option> providers;
    for (const AISettingsModel::Provider &p : AISettingsModel::providers())
        providers.append({p.value, p.label});
    m_provider = new FormSelect(providers, QString(), u"请选择"_s, 320);
    m_provider->setObjectName(u"aiSettingsProvider"_s);
    // The hint is a single space so the row carries a hint label, which render later sets from
    // providerHint and hides when that is empty.
    m_providerRow = new FormRow(u"服务商"_s, false, u" "_s, m_provider);
    addRow(m_providerRow);
    m_address = new FormInput(u"https://"_s, {}, std::nullopt, {}, 480);
    m_address->setObjectName(u"aiSettingsAddress"_s);
    m_addressRow = new FormRow(u"API 地址"_s, true, {}, m_address);
    addRow(m_addressRow);
    m_key = new FormSecureInput(u"API Key"_s, {}, 440);
    m_key->setObjectName(u"aiSettingsKey"_s);
    m_keyRow = new FormRow(u"API Key"_s, true, {}, m_key);
    addRow(m_keyRow);
    auto *model = new QWidget;
    auto *modelColumn = new QVBoxLayout(model);
    modelColumn->setContentsMargins(0, 0, 0, 0);
    modelColumn->setSpacing(10);
    m_modelName = new FormInput(u"例如：qwen-plus"_s, {}, std::nullopt, {}, 320);
    m_modelName->setObjectName(u"aiSettingsModel"_s);
    modelColumn->addWidget(m_modelName, 0, Qt::AlignLeft);
    m_fetch = new FormButton(u"获取模型列表"_s, FormButton::Look::Plain, [this] { m_model->fetchModels(); });
    m_fetch->setObjectName(u"aiSettingsFetch"_s);
    modelColumn->addWidget(m_fetch, 0, Qt::AlignLeft);
    m_modelSelect = new FormSelect({}, QString(), u"请选择"_s, 320);
    m_modelSelect->setObjectName(u"aiSettingsModelSelect"_s);
    modelColumn->addWidget(m_modelSelect, 0, Qt::AlignLeft);
    // The same single-space hint gives this row a label for render's dashscope_app note.
    m_modelRow = new FormRow(u"模型名称"_s, false, u" "_s, model);
    addRow(m_modelRow);

    // Tab 2.
    m_bargainRow = new FormToggleRow(u"开启议价"_s, u"开启议价"_s, QString(), true, 480);
    addRow(m_bargainRow);
    // render overwrites these start values with the model's numbers when they differ.
    m_percent = new FormIntInput(10, 0, 100, u"%"_s, 200);
    m_amount = new FormIntInput(100, 0, 100000, u"元"_s, 200);
    m_rounds = new FormIntInput(3, 1, 10, u"轮"_s, 200);
    m_limitRows = {new FormRow(u"最大折扣"_s, m_percent), new FormRow(u"最大减价"_s, m_amount),
                   new FormRow(u"最大议价轮数"_s, m_rounds)};
    for (FormRow *row : std::as_const(m_limitRows))
        addRow(row);
    m_prompts = new FormTextArea(u"{ }"_s, {}, std::nullopt, 170, 480, true);
    m_prompts->setObjectName(u"aiSettingsPrompts"_s);
    // The JSON is checked as it is typed: what is wrong and where shows
    // under the field before any save.
    auto *promptsBox = new QWidget(this);
    auto *promptsColumn = new QVBoxLayout(promptsBox);
    promptsColumn->setContentsMargins(0, 0, 0, 0);
    promptsColumn->setSpacing(6);
    m_prompts->setParent(promptsBox);
    promptsColumn->addWidget(m_prompts);
    m_promptsProblem = new FormText(QString(), 12, [](const QPalette &pal) { return FormStyle::red(pal); }, promptsBox);
    m_promptsProblem->setObjectName(u"aiSettingsPromptsProblem"_s);
    m_promptsProblem->setFixedWidth(480);
    // Stays hidden until showPromptsProblem finds something wrong.
    m_promptsProblem->hide();
    promptsColumn->addWidget(m_promptsProblem);
    auto *promptsRow = new FormRow(
        u"自定义提示词"_s, false,
        u"JSON 格式，留空使用系统默认提示词。例如：{\"classify\": \"分类提示词\", \"price\": \"议价提示词\", "
        u"\"tech\": \"技术提示词\", \"default\": \"默认提示词\"}"_s,
        promptsBox);
    addRow(promptsRow);

    // The outer index is the tab index. render first shows a tab's rows wholesale, then hides some
    // of them by state, so every row must belong to exactly one list here.
    m_tabRows = {{m_enabledRow, m_windowRow, m_creditRow},
                 {channelRow, m_channelProvider, m_channelAddress, m_providerRow, m_addressRow, m_keyRow, m_modelRow},
                 {m_bargainRow, m_limitRows[0], m_limitRows[1], m_limitRows[2], promptsRow}};

    // refresh() follows the tab switch because row visibility depends on the tab.
    connect(this, &FormPage::tabChanged, this, [this](int tab) {
        setTab(tab);
        refresh();
    });
    // This handler refreshes on its own because m_windowRow's visibility depends on the enabled
    // flag.
    connect(m_enabledRow->switchRow(), &FormSwitchRow::toggled, this, [this](bool on) {
        m_model->setEnabled(on);
        refresh();
    });
    // The limit and the two times go through the model's own setters, not into the AISettings
    // record that `edit` rewrites.
    connect(m_limit, &FormSwitchRow::toggled, this, [this](bool on) { m_model->setLimitTime(on); });
    connect(m_start, &FormTimeField::dateChanged, this,
            [this](const QDateTime &d) { m_model->setStart(aiSettingsTimeOf(d)); });
    connect(m_end, &FormTimeField::dateChanged, this,
            [this](const QDateTime &d) { m_model->setEnd(aiSettingsTimeOf(d)); });
    connect(m_creditRow->switchRow(), &FormSwitchRow::toggled, this,
            [edit](bool on) { edit([on](API::AISettings &st) { st.creditCheck = on; }); });
    // Option 0 stands for the account's own configuration.
    connect(m_channel, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { m_model->selectChannel(v.toLongLong()); });
    connect(m_provider, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { m_model->changeProvider(v.toString()); });
    connect(m_address, &FormInput::textEdited, this,
            [edit](const QString &t) { edit([t](API::AISettings &st) { st.baseUrl = t; }); });
    // The guard skips the write when render's setText echoes the model's own key back through
    // textChanged.
    connect(m_key, &FormSecureInput::textChanged, this, [this, edit](const QString &t) {
        if (t != m_model->settings().apiKey)
            edit([t](API::AISettings &st) { st.apiKey = t; });
    });
    connect(m_modelName, &FormInput::textEdited, this,
            [edit](const QString &t) { edit([t](API::AISettings &st) { st.modelName = t; }); });
    connect(m_modelSelect, &FormSelect::selectionChanged, this, [edit](const QVariant &v) {
        edit([name = v.toString()](API::AISettings &st) { st.modelName = name; });
    });
    connect(m_bargainRow->switchRow(), &FormSwitchRow::toggled, this,
            [edit](bool on) { edit([on](API::AISettings &st) { st.bargainEnabled = on; }); });
    connect(m_percent, &FormIntInput::valueChanged, this,
            [edit](qint64 v) { edit([v](API::AISettings &st) { st.maxDiscountPercent = v; }); });
    connect(m_amount, &FormIntInput::valueChanged, this,
            [edit](qint64 v) { edit([v](API::AISettings &st) { st.maxDiscountAmount = v; }); });
    connect(m_rounds, &FormIntInput::valueChanged, this,
            [edit](qint64 v) { edit([v](API::AISettings &st) { st.maxBargainRounds = v; }); });
    // The problem line is refreshed on every change, including changes caused by render, while the
    // record is written only when the text differs from it.
    connect(m_prompts, &FormTextArea::textChanged, this, [this, edit](const QString &t) {
        showPromptsProblem(t);
        if (t != m_model->settings().customPrompts)
            edit([t](API::AISettings &st) { st.customPrompts = t; });
    });

    addFields({m_enabledRow, m_limit, m_start, m_end, m_creditRow, m_channel, m_provider, m_address, m_key,
               m_modelName, m_modelSelect, m_bargainRow, m_percent, m_amount, m_rounds, m_prompts});
    // The first pass sets the rows' visibility for tab 0 before the page is shown.
    refresh();
}

FormSwitchRow *AISettingsView::enabledSwitch() const
{
    return m_enabledRow->switchRow();
}

FormSwitchRow *AISettingsView::creditSwitch() const
{
    return m_creditRow->switchRow();
}

FormSwitchRow *AISettingsView::bargainSwitch() const
{
    return m_bargainRow->switchRow();
}

bool AISettingsView::saveBlocked() const
{
    // A running test blocks another save.
    return m_model->isTesting();
}

void AISettingsView::render()
{
    const API::AISettings &st = m_model->settings();
    // An out-of-range tab still shows a real one; for example, tab() = 5 shows tab 2.
    const int tab = std::clamp(this->tab(), 0, 2);
    // Every row of the other tabs is hidden here. The per-row setVisible calls below then narrow
    // the current tab and must come after this loop, or hidden rows would reappear.
    for (int t = 0; t < m_tabRows.size(); ++t) {
        for (QWidget *row : std::as_const(m_tabRows[t]))
            row->setVisible(t == tab);
    }
    const bool loaded = m_model->isLoaded();
    // The test button is hidden, not just disabled, while a save or a test is running.
    m_test->setVisible(!m_model->isSaving() && !m_model->isTesting());
    m_test->setEnabled(m_model->canTest());

    // Tab 0.
    if (enabledSwitch()->isOn() != st.enabled)
        enabledSwitch()->setOn(st.enabled);
    // The time window is offered only while AI reply is enabled.
    m_windowRow->setVisible(tab == 0 && st.enabled);
    if (m_limit->isOn() != m_model->limitTime())
        m_limit->setOn(m_model->limitTime());
    // The time line sits inside m_windowRow, so it also disappears whenever that row is hidden.
    m_windowLine->setVisible(m_model->limitTime());
    if (aiSettingsTimeOf(m_start->date()) != m_model->start())
        m_start->setDate(aiSettingsDateOf(m_model->start()));
    if (aiSettingsTimeOf(m_end->date()) != m_model->end())
        m_end->setDate(aiSettingsDateOf(m_model->end()));
    if (creditSwitch()->isOn() != st.creditCheck)
        creditSwitch()->setOn(st.creditCheck);
    m_creditRow->hint()->setText(AISettingsModel::creditHint(st.creditCheck, m_model->creditRuleEnabled()));

    // Tab 1.
    QList<FormSelect::Option> channels{{qint64(0), u"使用账号原配置"_s}};
    for (const API::AIChannel &c : m_model->channels())
        channels.append({c.id, c.isDefaultChat ? c.name + u"（默认）"_s : c.name});
    if (m_channel->options() != channels)
        m_channel->setOptions(channels);
    // No stored channel means id 0, the account's own configuration.
    const qint64 channelId = st.channelId.value_or(0);
    // An empty selection reads as 0 through toLongLong(), so with channelId 0 the first test alone
    // would miss it. The isValid() check forces the selection.
    if (m_channel->selection().toLongLong() != channelId || !m_channel->selection().isValid())
        m_channel->setSelection(channelId);
    // With a channel chosen, its provider and address are shown read-only and the account's own
    // provider, address and key rows are hidden.
    const std::optional<API::AIChannel> channel = m_model->channel();
    const bool using_ = channel.has_value();
    m_channelProvider->setVisible(tab == 1 && using_);
    m_channelAddress->setVisible(tab == 1 && using_);
    if (channel) {
        m_channelProvider->box()->setPath(AISettingsModel::providerLabel(channel->providerType));
        m_channelAddress->box()->setPath(channel->baseUrl);
    }
    for (QWidget *row : {static_cast<QWidget *>(m_providerRow), static_cast<QWidget *>(m_addressRow),
                         static_cast<QWidget *>(m_keyRow)})
        row->setVisible(tab == 1 && !using_);
    if (m_provider->selection().toString() != st.providerType)
        m_provider->setSelection(st.providerType);
    // An empty provider hint hides the label rather than leaving a blank line.
    const QString hint = AISettingsModel::providerHint(st.providerType);
    m_providerRow->hint()->setText(hint);
    m_providerRow->hint()->setVisible(!hint.isEmpty());
    if (m_address->text() != st.baseUrl)
        m_address->setText(st.baseUrl);
    if (m_key->text() != st.apiKey)
        m_key->setText(st.apiKey);
    if (m_modelName->text() != st.modelName)
        m_modelName->setText(st.modelName);
    // For dashscope_app without a channel, the model row notes that the name may be left out.
    const bool appHint = st.providerType == u"dashscope_app"_s && !using_;
    m_modelRow->hint()->setText(appHint ? u"应用类型可不填"_s : QString());
    m_modelRow->hint()->setVisible(appHint);
    // Fetching models applies only to the account's own configuration, so the button is hidden
    // under a channel.
    m_fetch->setVisible(!using_);
    m_fetch->setText(m_model->isLoadingModels() ? u"获取中…"_s : u"获取模型列表"_s);
    // Fetching needs a loaded record and stays disabled while a fetch is running, with the label
    // showing that it is busy.
    m_fetch->setEnabled(loaded && !m_model->isLoadingModels());
    const QStringList options = m_model->modelOptions();
    // The picker appears only once fetched names exist; each option uses the name as both value
    // and label.
    m_modelSelect->setVisible(!options.isEmpty());
    QList<FormSelect::Option> modelOptions;
    for (const QString &name : options)
        modelOptions.append({name, name});
    if (m_modelSelect->options() != modelOptions)
        m_modelSelect->setOptions(modelOptions);
    // The picker follows the stored model name, so typing a listed name selects it.
    if (m_modelSelect->selection().toString() != st.modelName)
        m_modelSelect->setSelection(st.modelName);

    // Tab 2.
    if (bargainSwitch()->isOn() != st.bargainEnabled)
        bargainSwitch()->setOn(st.bargainEnabled);
    // The limit rows show only on tab 2 and only while bargaining is on.
    for (FormRow *row : std::as_const(m_limitRows))
        row->setVisible(tab == 2 && st.bargainEnabled);
    if (m_percent->value() != st.maxDiscountPercent)
        m_percent->setValue(st.maxDiscountPercent);
    if (m_amount->value() != st.maxDiscountAmount)
        m_amount->setValue(st.maxDiscountAmount);
    if (m_rounds->value() != st.maxBargainRounds)
        m_rounds->setValue(st.maxBargainRounds);
    if (m_prompts->text() != st.customPrompts)
        m_prompts->setText(st.customPrompts);
    // Checked against the model's text, so after a load the problem line matches the stored
    // prompts even when the field was unchanged.
    showPromptsProblem(st.customPrompts);
}void AISettingsView::showPromptsProblem(const QString &text)
{
    // No problem means an empty, hidden line.
    const std::optional<QString> problem = AISettingsModel::promptsProblem(text);
    m_promptsProblem->setText(problem.value_or(QString()));
    m_promptsProblem->setVisible(problem.has_value());
}


