/*
 * Builds the form for one account's refund-cancel endpoint: an enable toggle, the request URL and
 * a timeout in seconds, each edit passed straight to the model. render writes the model's values
 * back only into fields that differ, so a field being typed in keeps its cursor.
 */
#include "UI/Accounts/RefundCancelView.h"

#include "Features/Accounts/RefundCancelModel.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormToggleRow.h"

using namespace Qt::StringLiterals;

RefundCancelView::RefundCancelView(const QString &accountId, QWidget *parent)
    : SettingsFormPage(u"退款订单注销"_s, parent)
    , m_model(new RefundCancelModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 420);

    attach(m_model);

    auto *toggle = new FormToggleRow(u"启用"_s, u"开启退款订单注销"_s,
                                   u"买家发起退款时，把发货内容和链接推送到下面的接口"_s, false, 480);
    m_switch = toggle->switchRow();
    addRow(toggle);
    m_url = new FormInput(u"https://example.com/api/refund/cancel"_s, {}, std::nullopt, {}, 480);
    addRow(new FormRow(u"请求 URL"_s, true, {}, m_url));
    // The timeout stays text and goes to setTimeout as typed; "60" is only the field's
    // placeholder, with "秒" as its unit.
    m_timeout = new FormInput(u"60"_s, {}, std::nullopt, u"秒"_s, 200);
    addRow(new FormRow(u"超时"_s, false, {}, m_timeout));

    connect(m_switch, &FormSwitchRow::toggled, this, [this](bool on) {
        m_model->setEnabled(on);
        // render compares before calling setOn, so the switch that was just toggled is not set
        // again.
        render();
    });
    connect(m_url, &FormInput::textEdited, m_model, &RefundCancelModel::setUrl);
    connect(m_timeout, &FormInput::textEdited, m_model, &RefundCancelModel::setTimeout);

    addFields({m_switch, m_url, m_timeout});
    refresh();
}

void RefundCancelView::render()
{
    if (m_switch->isOn() != m_model->isEnabled())
        m_switch->setOn(m_model->isEnabled());
    if (m_url->text() != m_model->url())
        m_url->setText(m_model->url());
    if (m_timeout->text() != m_model->timeout())
        m_timeout->setText(m_model->timeout());
}
