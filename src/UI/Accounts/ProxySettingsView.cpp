/*
 * Builds the proxy form for one account: a type select and four server rows (address, port, user,
 * password), each edit going straight to the matching model setter. render copies the model's
 * config back into every field that differs, and shows or hides the four server rows together
 * according to the model's showsServerRows, so the view's own showsServerRows only needs to read
 * the first row.
 */
#include "UI/Accounts/ProxySettingsView.h"

#include "Features/Accounts/ProxySettingsModel.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
using namespace Qt::StringLiterals;

ProxySettingsView::ProxySettingsView(const QString &accountId, QWidget *parent)
    : SettingsFormPage(u"代理设置"_s, parent)
    , m_model(new ProxySettingsModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 440);

    attach(m_model);

    QList<FormSelect::Option> options;
    for (const auto &[value, label] : ProxySettingsModel::types())
        options.append({value, label});
    // The select opens on the model's current type, and its options are the model's type list
    // turned into value and label pairs.
    m_type = new FormSelect(options, m_model->config().type, u"请选择"_s, 260);
    addRow(new FormRow(u"代理类型"_s, false, u"该账号访问闲鱼时走此代理；修改后需要重新连接账号才会生效"_s, m_type));

    m_host = new FormInput(u"例如：127.0.0.1"_s, {}, std::nullopt, {}, 300);
    m_port = new FormInput(u"例如：7890"_s, {}, std::nullopt, {}, 160);
    m_user = new FormInput(u"可不填"_s, {}, std::nullopt, {}, 300);
    m_pass = new FormSecureInput(u"可不填"_s, {}, 300);
    m_serverRows = {new FormRow(u"代理地址"_s, true, {}, m_host), new FormRow(u"端口"_s, true, {}, m_port),
                    new FormRow(u"用户名"_s, false, u"可选"_s, m_user), new FormRow(u"密码"_s, false, u"可选"_s, m_pass)};
    for (FormRow *row : std::as_const(m_serverRows))
        addRow(row);

    // The select reports a QVariant, so it is turned back into the type string the options were
    // built from.
    connect(m_type, &FormSelect::selectionChanged, this,
            [this](const QVariant &value) { m_model->setType(value.toString()); });
    connect(m_host, &FormInput::textEdited, m_model, &ProxySettingsModel::setHost);
    connect(m_port, &FormInput::textEdited, m_model, &ProxySettingsModel::setPort);
    connect(m_user, &FormInput::textEdited, m_model, &ProxySettingsModel::setUser);
    connect(m_pass, &FormSecureInput::textChanged, m_model, &ProxySettingsModel::setPass);

    addFields({m_type, m_host, m_port, m_user, m_pass});
    refresh();
}

// m_serverRows always holds the four rows built in the constructor, and render sets them all
// alike, so the first row stands for all of them.
bool ProxySettingsView::showsServerRows() const { return !m_serverRows.first()->isHidden(); }

void ProxySettingsView::render()
{
    const API::ProxyConfig cfg = m_model->config();
    // Only values the user did not just type are written back, so the cursor
    // stays where it is while typing.
    if (m_type->selection().toString() != cfg.type)
        m_type->setSelection(cfg.type);
    if (m_host->text() != cfg.host)
        m_host->setText(cfg.host);
    if (m_port->text() != cfg.port)
        m_port->setText(cfg.port);
    if (m_user->text() != cfg.user)
        m_user->setText(cfg.user);
    if (m_pass->text() != cfg.pass)
        m_pass->setText(cfg.pass);
    for (FormRow *row : std::as_const(m_serverRows))
        row->setVisible(m_model->showsServerRows());
}
