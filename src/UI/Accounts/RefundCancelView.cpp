#include "UI/Accounts/RefundCancelView.h"

#include "Features/Accounts/RefundCancelModel.h"
#include "UI/Accounts/AccountLoadFailedRow.h"
#include "UI/Accounts/SettingsPageAlerts.h"
#include "UI/Form/MFInput.h"
#include "UI/Form/MFRow.h"
#include "UI/Form/MFSwitchRow.h"
#include "UI/Form/MFToggleRow.h"

#include <QShowEvent>

using namespace Qt::StringLiterals;

RefundCancelView::RefundCancelView(const QString &accountId, QWidget *parent)
    : MFFormPage(u"退款订单注销"_s, parent)
    , m_model(new RefundCancelModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 420);

    m_failed = new AccountLoadFailedRow;
    connect(m_failed, &AccountLoadFailedRow::retryRequested, this, [this] { m_model->load(); });
    addRow(m_failed);

    auto *toggle = new MFToggleRow(u"启用"_s, u"开启退款订单注销"_s,
                                   u"买家发起退款时，把发货内容和链接推送到下面的接口"_s, false, 480);
    m_switch = toggle->switchRow();
    addRow(toggle);
    m_url = new MFInput(u"https://example.com/api/refund/cancel"_s, {}, std::nullopt, {}, 480);
    addRow(new MFRow(u"请求 URL"_s, true, {}, m_url));
    m_timeout = new MFInput(u"60"_s, {}, std::nullopt, u"秒"_s, 200);
    addRow(new MFRow(u"超时"_s, false, {}, m_timeout));

    connect(m_switch, &MFSwitchRow::toggled, this, [this](bool on) {
        m_model->setEnabled(on);
        render();
    });
    connect(m_url, &MFInput::textEdited, m_model, &RefundCancelModel::setUrl);
    connect(m_timeout, &MFInput::textEdited, m_model, &RefundCancelModel::setTimeout);

    setOnSave([this] { m_model->save(); });
    connect(m_model, &AccountSettingsPageModel::changed, this, &RefundCancelView::render);
    SettingsPageAlerts::connect(m_model, this);
    render();
}

void RefundCancelView::showEvent(QShowEvent *e)
{
    MFFormPage::showEvent(e);
    if (m_started)
        return;
    m_started = true;
    m_model->load();
}

void RefundCancelView::render()
{
    if (m_switch->isOn() != m_model->isEnabled())
        m_switch->setOn(m_model->isEnabled());
    if (m_url->text() != m_model->url())
        m_url->setText(m_model->url());
    if (m_timeout->text() != m_model->timeout())
        m_timeout->setText(m_model->timeout());
    m_failed->follow(m_model);
    const bool editable = m_model->isLoaded();
    for (QWidget *field : {static_cast<QWidget *>(m_switch), static_cast<QWidget *>(m_url),
                           static_cast<QWidget *>(m_timeout)})
        field->setEnabled(editable);
    setSaving(m_model->isSaving());
    setSaveDisabled(!m_model->isLoaded());
}
