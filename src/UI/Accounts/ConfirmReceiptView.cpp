/*
 * Builds the confirm-receipt message form: an enable switch, a text area capped at
 * ConfirmReceiptModel::kTextLimit, and an image field that works on the model directly. It keeps
 * the switch and the text in step with the model's API::ConfirmReceiptConfig. Each change reads
 * the whole config, replaces one field and writes it back. render() writes model values into the
 * two controls only where they differ.
 */
#include "UI/Accounts/ConfirmReceiptView.h"

#include "Features/Accounts/ConfirmReceiptModel.h"
#include "UI/Accounts/SettingsImageField.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"

using namespace Qt::StringLiterals;

ConfirmReceiptView::ConfirmReceiptView(const QString &accountId, QWidget *parent)
    : SettingsFormPage(u"确认收货消息"_s, parent)
    , m_model(new ConfirmReceiptModel(accountId, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 440);

    attach(m_model, {.closeOnSaved = true});

    auto *enabled = new FormToggleRow(u"启用"_s, u"启用确认收货消息"_s,
                                    u"开启后，买家确认收货时自动发送下面的消息"_s, false, 480);
    m_enabled = enabled->switchRow();
    addRow(enabled);
    m_content = new FormTextArea(u"例如：感谢您的购买，欢迎下次光临！如有问题请随时联系~"_s, {},
                               ConfirmReceiptModel::kTextLimit, 140, 480);
    addRow(new FormRow(u"消息内容"_s, false, {}, m_content));
    // The image field gets the model itself. It has no connect here, is not passed to addFields,
    // and is not touched by render().
    m_image = new SettingsImageField(m_model);
    addRow(new FormRow(u"消息图片"_s, false,
                     u"可选；支持 JPG、PNG、GIF，最大 5MB。同时配置图片和文字时，先发图片，再发文字。每笔订单只发送一次"_s,
                     m_image));

    connect(m_enabled, &FormSwitchRow::toggled, this, [this](bool on) {
        // The whole config is copied first, so setting enabled keeps the current content, and the
        // reverse holds for the text edit.
        API::ConfirmReceiptConfig cfg = m_model->config();
        cfg.enabled = on;
        m_model->setConfig(cfg);
    });
    connect(m_content, &FormTextArea::textChanged, this, [this](const QString &text) {
        API::ConfirmReceiptConfig cfg = m_model->config();
        cfg.content = text;
        m_model->setConfig(cfg);
    });

    addFields({m_enabled, m_content});
    refresh();
}

// Leaves the image field alone; only the switch and text are synced from the config.
void ConfirmReceiptView::render()
{
    const API::ConfirmReceiptConfig cfg = m_model->config();
    if (m_enabled->isOn() != cfg.enabled)
        m_enabled->setOn(cfg.enabled);
    if (m_content->text() != cfg.content)
        m_content->setText(cfg.content);
}
