/*
 * Builds the default-reply form and keeps it in step with a DefaultReplyModel that holds one
 * API::DefaultReplyConfig. The form has two switches (enabled, and once per buyer), a text or API
 * type choice, and two row groups. The API group has the address, a timeout of 1–300 seconds and a
 * help notice. The text group has the reply text and an optional image. Every control change
 * passes through one read-modify-write helper into setConfig. render() copies the config into any
 * control that differs and shows exactly one group, chosen by isApi().
 */
#include "UI/Accounts/DefaultReplyView.h"

#include "Features/Accounts/DefaultReplyModel.h"
#include "Models/NamedColor.h"
#include "UI/Accounts/SettingsImageField.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"

using namespace Qt::StringLiterals;

// Returns the fixed help text for the API notice row. It describes the request body and the two
// accepted reply formats; nothing in this form checks that text against the server.
QString DefaultReplyView::apiNoticeText()
{
    return u"触发时系统会向该地址发起 POST 请求，请求体为 JSON：\n"
           u"{\"account_id\": \"闲鱼账号标识\", \"message\": \"买家发来的消息内容\"}\n\n"
           u"返回格式二选一：\n"
           u"· JSON：{\"success\": true, \"reply\": \"要发送的内容\"}\n"
           u"· 纯文本：直接返回要发送的内容\n\n"
           u"返回内容可用 ###### 分隔为多条消息依次发送。接口失败、超时或返回空内容时，不发送任何回复。"_s;
}

DefaultReplyView::DefaultReplyView(const QString &accountId, QWidget *parent)
    : SettingsFormPage(u"默认回复"_s, parent)
    , m_model(new DefaultReplyModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 480);

    attach(m_model, {.closeOnSaved = true});

    auto *enabled = new FormToggleRow(u"启用"_s, u"启用默认回复"_s,
                                    u"没有匹配到任何关键词、且 AI 回复未启用时使用"_s, false, 480);
    m_enabled = enabled->switchRow();
    addRow(enabled);
    auto *once = new FormToggleRow(u"频率"_s, u"每个用户只回复一次"_s, u"开启后，每个买家只会收到一次默认回复"_s,
                                 false, 480);
    m_once = once->switchRow();
    addRow(once);
    m_type = new FormCards({{u"text"_s, u"默认回复"_s, {}}, {u"api"_s, u"API 接口"_s, {}}}, u"text"_s, 140);
    addRow(new FormRow(u"回复类型"_s, false, {}, m_type));

    m_apiUrl = new FormInput(u"https://example.com/api/reply"_s, {}, std::nullopt, {}, 480);
    // The timeout starts at API::DefaultReplyConfig::kDefaultApiTimeout and is limited to 1–300
    // seconds, with "秒" as its unit.
    m_timeout = new FormIntInput(API::DefaultReplyConfig::kDefaultApiTimeout, 1, 300, u"秒"_s, 200);
    m_notice = new FormNotice(apiNoticeText(), u"info.circle"_s, NamedColor::orange(), 480);
    // The three API rows are kept in a list so render() can show or hide them together.
    m_apiRows = {new FormRow(u"接口地址"_s, true, {}, m_apiUrl), new FormRow(u"超时"_s, false, {}, m_timeout),
                 new FormRow(u"接口说明"_s, false, {}, m_notice)};
    for (FormRow *row : std::as_const(m_apiRows))
        addRow(row);

    m_content = new FormTextArea(u"输入默认回复内容"_s, {}, std::nullopt, 140, 480);
    // The image field talks to the model directly. It is not among the connected controls and is
    // not passed to addFields.
    m_image = new SettingsImageField(m_model);
    m_textRows = {new FormRow(u"回复内容"_s, false, {}, m_content),
                  new FormRow(u"回复图片"_s, false, u"可选；支持 JPG、PNG、GIF，最大 5MB"_s, m_image)};
    for (FormRow *row : std::as_const(m_textRows))
        addRow(row);

    // Every control writes straight into the working copy.
    const auto edit = [this](auto change) {
        API::DefaultReplyConfig cfg = m_model->config();
        change(cfg);
        m_model->setConfig(cfg);
    };
    connect(m_enabled, &FormSwitchRow::toggled, this, [edit](bool on) { edit([on](auto &c) { c.enabled = on; }); });
    connect(m_once, &FormSwitchRow::toggled, this, [edit](bool on) { edit([on](auto &c) { c.once = on; }); });
    connect(m_type, &FormCards::selectionChanged, this, [edit](const QVariant &value) {
        edit([type = value.toString()](auto &c) { c.type = type; });
    });
    connect(m_apiUrl, &FormInput::textEdited, this, [edit](const QString &text) {
        edit([text](auto &c) { c.apiUrl = text; });
    });
    // The FormIntInput value arrives as qint64 and is stored unchanged in apiTimeout.
    connect(m_timeout, &FormIntInput::valueChanged, this, [edit](qint64 value) {
        edit([value](auto &c) { c.apiTimeout = value; });
    });
    connect(m_content, &FormTextArea::textChanged, this, [edit](const QString &text) {
        edit([text](auto &c) { c.content = text; });
    });

    // The image field is left out of this list; every other control is included.
    addFields({m_enabled, m_once, m_type, m_apiUrl, m_timeout, m_content});
    refresh();
}

void DefaultReplyView::render()
{
    const API::DefaultReplyConfig cfg = m_model->config();
    // Only values the user did not just type are written back, so the cursor
    // stays where it is while typing.
    if (m_enabled->isOn() != cfg.enabled)
        m_enabled->setOn(cfg.enabled);
    if (m_once->isOn() != cfg.once)
        m_once->setOn(cfg.once);
    if (m_type->selection().toString() != cfg.type)
        m_type->setSelection(cfg.type);
    if (m_apiUrl->text() != cfg.apiUrl)
        m_apiUrl->setText(cfg.apiUrl);
    if (m_timeout->value() != cfg.apiTimeout)
        m_timeout->setValue(cfg.apiTimeout);
    if (m_content->text() != cfg.content)
        m_content->setText(cfg.content);
    // For example, if cfg.type is "api", the address, timeout and notice rows show while the reply
    // text and image rows hide. Any other type value shows the text group instead.
    const bool api = m_model->isApi();
    for (FormRow *row : std::as_const(m_apiRows))
        row->setVisible(api);
    for (FormRow *row : std::as_const(m_textRows))
        row->setVisible(!api);
}
