/*
 * Builds the auto-rating form (an enable switch, a text or API source choice, a text area capped
 * at AutoRateModel::kTextLimit, and an API address) and keeps it in step with an AutoRateModel
 * that holds one API::AutoRateConfig. Each control change copies the whole config, alters one
 * field and writes it back with setConfig. render() copies the config back into any control whose
 * value differs, then shows only the row that matches the chosen source.
 */
#include "UI/Accounts/AutoRateView.h"

#include "Features/Accounts/AutoRateModel.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"

using namespace Qt::StringLiterals;

AutoRateView::AutoRateView(const QString &accountId, QWidget *parent)
    : SettingsFormPage(u"自动评价"_s, parent)
    , m_model(new AutoRateModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 420);

    attach(m_model, {.closeOnSaved = true});

    auto *enabled = new FormToggleRow(u"启用"_s, u"启用自动评价"_s,
                                    u"收到评价请求时自动评价买家，成功后自动更新订单的评价状态"_s, false, 480);
    m_enabled = enabled->switchRow();
    addRow(enabled);
    // The card values "text" and "api" are the exact strings stored in cfg.type, and "text" is
    // preselected.
    m_type = new FormCards({{u"text"_s, u"固定文字"_s, {}}, {u"api"_s, u"API 获取"_s, {}}}, u"text"_s, 140);
    addRow(new FormRow(u"内容来源"_s, false, {}, m_type));
    m_text = new FormTextArea(u"例如：不错的买家，交易愉快！"_s, {}, AutoRateModel::kTextLimit, 110, 480);
    m_textRow = new FormRow(u"评价内容"_s, false, {}, m_text);
    addRow(m_textRow);
    m_apiUrl = new FormInput(u"https://example.com/api/rate"_s, {}, std::nullopt, {}, 480);
    m_apiRow = new FormRow(u"API 地址"_s, false, u"API 返回的全部内容将作为评价内容，超时时间 30 秒"_s, m_apiUrl);
    addRow(m_apiRow);

    // Read-modify-write keeps every other field intact. For example, turning the switch on while
    // type is "api" and apiUrl is set leaves both as they were.
    const auto edit = [this](auto change) {
        API::AutoRateConfig cfg = m_model->config();
        change(cfg);
        m_model->setConfig(cfg);
    };
    connect(m_enabled, &FormSwitchRow::toggled, this, [edit](bool on) { edit([on](auto &c) { c.enabled = on; }); });
    connect(m_type, &FormCards::selectionChanged, this, [edit](const QVariant &value) {
        // The card value is converted to a string before capture, so the inner lambda stores a
        // QString in c.type.
        edit([type = value.toString()](auto &c) { c.type = type; });
    });
    connect(m_text, &FormTextArea::textChanged, this, [edit](const QString &text) {
        edit([text](auto &c) { c.text = text; });
    });
    connect(m_apiUrl, &FormInput::textEdited, this, [edit](const QString &text) {
        edit([text](auto &c) { c.apiUrl = text; });
    });

    addFields({m_enabled, m_type, m_text, m_apiUrl});
    refresh();
}

void AutoRateView::render()
{
    const API::AutoRateConfig cfg = m_model->config();
    if (m_enabled->isOn() != cfg.enabled)
        m_enabled->setOn(cfg.enabled);
    if (m_type->selection().toString() != cfg.type)
        m_type->setSelection(cfg.type);
    if (m_text->text() != cfg.text)
        m_text->setText(cfg.text);
    if (m_apiUrl->text() != cfg.apiUrl)
        m_apiUrl->setText(cfg.apiUrl);
    // Only one source row is ever visible. For example, if cfg.type is "api", the API address row
    // shows and the text row hides.
    const bool api = m_model->isApi();
    m_textRow->setVisible(!api);
    m_apiRow->setVisible(api);
    // Both rows get the same required flag, so switching the source keeps the mark on whichever
    // row is then visible.
    m_textRow->setRequired(m_model->sourceRequired());
    m_apiRow->setRequired(m_model->sourceRequired());
}
