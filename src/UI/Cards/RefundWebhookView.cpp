/*
 * Builds the refund notification form for one card over a RefundWebhookModel and keeps the two in
 * step in both directions. Each field's change signal goes through edit, which copies the model's
 * configuration, changes one member and writes the copy back. The model's changed signal runs
 * render, which pushes the configuration into the fields, shows the rows of the current tab and
 * reflects the load, save and test states. Loading waits for the first show, and showAlert
 * presents model alerts.
 */
#include "UI/Cards/RefundWebhookView.h"

#include "Features/Cards/ClearTextAddress.h"
#include "Features/Cards/RefundWebhookModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Form/FormConfirmBox.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor kOrange(0xFF, 0x9F, 0x0A);
const QColor kRed(0xFF, 0x3B, 0x30);

// An address field with the plain-http note under it.
QWidget *addressBox(FormInput *input, FormNotice *note)
{
    // Both widgets are stacked with no margins, with the note 6 px below the input.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(input);
    column->addWidget(note);
    return box;
}

} // namespace

RefundWebhookView::RefundWebhookView(qint64 cardId, const QString &cardName, QWidget *parent)
    : FormPage(u"退款通知"_s, parent)
    , m_model(new RefundWebhookModel(cardId, cardName, this))
    , m_cardName(cardName)
{
    setObjectName(u"RefundWebhookView"_s);
    setTabs({u"基本配置"_s, u"卡密状态查询"_s});
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(720, 520);
    // build must run before the first render, because render reads every field pointer that build
    // creates.
    build();
    // Save is handed to the model; its result comes back as an alert through alertRaised.
    setOnSave([this] { m_model->save(); });
    // A tab switch needs a render, because render alone decides which rows are visible.
    connect(this, &FormPage::tabChanged, this, [this](int tab) {
        setTab(tab);
        render();
    });
    connect(m_model, &AccountSettingsPageModel::changed, this, &RefundWebhookView::render);
    connect(m_model, &AccountSettingsPageModel::alertRaised, this, &RefundWebhookView::showAlert);
    render();
}

void RefundWebhookView::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // Loads only on the first show, so later shows keep the edited state; the retry button is the
    // way to load again.
    if (m_started)
        return;
    m_started = true;
    m_model->load();
}

FormSwitchRow *RefundWebhookView::activeSwitch() const
{
    return m_active->switchRow();
}

template <class Change>
void RefundWebhookView::edit(Change change)
{
    // Drops change signals raised by render's own setters, so a half-updated set of fields is
    // never written back over the model.
    if (m_rendering)
        return;
    // Works on a copy. Typing in 配置名称 sets only cfg.name, and setConfig stores the whole struct
    // with every other member as the model had it.
    API::RefundWebhook cfg = m_model->config();
    change(cfg);
    m_model->setConfig(cfg);
}

void RefundWebhookView::build()
{
    // Added first, so the failure row sits above the fields of both tabs; render shows it only
    // after a failed load.
    m_failed = new QWidget;
    m_failed->setObjectName(u"webhookLoadFailed"_s);
    auto *failedRow = new QHBoxLayout(m_failed);
    failedRow->setContentsMargins(0, 0, 0, 0);
    failedRow->setSpacing(10);
    m_failedNotice = new FormNotice(u"加载失败"_s, u"exclamationmark.triangle.fill"_s, kRed, 480, m_failed);
    failedRow->addWidget(m_failedNotice, 0, Qt::AlignTop);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->load(); }, m_failed);
    m_retry->setObjectName(u"webhookRetry"_s);
    failedRow->addWidget(m_retry, 0, Qt::AlignTop);
    failedRow->addStretch(1);
    addRow(m_failed);

    // Each helper adds a row to the page and records it under its tab, so render can show and
    // enable each tab's rows as a group.
    const auto basic = [this](QWidget *row) {
        m_basicRows.append(row);
        addRow(row);
    };
    const auto query = [this](QWidget *row) {
        m_queryRows.append(row);
        addRow(row);
    };

    // 基本配置
    m_name = new FormInput(u"配置名称"_s, {}, std::nullopt, {}, 480);
    basic(new FormRow(u"配置名称"_s, false, u"可选；当前配置只属于这张卡券，商品关联沿用卡券原有的关联关系"_s, m_name));
    connect(m_name, &FormInput::textEdited, this,
            [this](const QString &t) { edit([&](API::RefundWebhook &c) { c.name = t; }); });

    m_url = new FormInput(u"https://example.com/api/refund"_s, {}, std::nullopt, {}, 480);
    m_urlNote = new FormNotice(ClearTextAddress::note(), u"exclamationmark.triangle.fill"_s, kOrange, 480);
    m_urlNote->setObjectName(u"urlClearTextNote"_s);
    // The address and its clear-text note share one row; render decides from the configured
    // address whether the note shows.
    basic(new FormRow(u"通知地址"_s, true, {}, addressBox(m_url, m_urlNote)));
    connect(m_url, &FormInput::textEdited, this,
            [this](const QString &t) { edit([&](API::RefundWebhook &c) { c.url = t; }); });

    // The cards start on POST; render replaces the selection with the loaded method whenever the
    // two differ.
    m_method = new FormCards({{u"POST"_s, u"POST"_s, {}}, {u"PUT"_s, u"PUT"_s, {}}, {u"PATCH"_s, u"PATCH"_s, {}}},
                           u"POST"_s, 90);
    basic(new FormRow(u"请求方式"_s, false, {}, m_method));
    connect(m_method, &FormCards::selectionChanged, this,
            [this](const QVariant &v) { edit([&](API::RefundWebhook &c) { c.method = v.toString(); }); });

    m_active = new FormToggleRow(u"启用"_s, u"启用退款通知"_s, u"买家申请退款时，向上面的地址推送"_s, true, 480);
    basic(m_active);
    // The switch reports through its inner switch row, the same one render sets and activeSwitch
    // returns.
    connect(m_active->switchRow(), &FormSwitchRow::toggled, this,
            [this](bool on) { edit([&](API::RefundWebhook &c) { c.active = on; }); });

    m_headers = new FormTextArea(u"{}"_s, {}, std::nullopt, 100, 480, true);
    basic(new FormRow(u"请求头"_s, false, u"JSON 对象，例如 {\"X-Token\":\"xxx\"}"_s, m_headers));
    connect(m_headers, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](API::RefundWebhook &c) { c.headers = t; }); });

    m_template = new FormTextArea(u"{}"_s, {}, std::nullopt, 140, 480, true);
    basic(new FormRow(u"参数模板"_s, false, u"JSON；可用 {{order_no}}、{{card_secret}} 等变量"_s, m_template));
    connect(m_template, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](API::RefundWebhook &c) { c.templateText = t; }); });

    // The communication key is a secret: masked until the operator reveals it.
    m_secret = new FormSecureInput(u"通信密钥"_s, {}, 480);
    basic(new FormRow(u"通信密钥"_s, false, u"可选"_s, m_secret));
    connect(m_secret, &FormSecureInput::textChanged, this,
            [this](const QString &t) { edit([&](API::RefundWebhook &c) { c.secret = t; }); });

    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(10);
    m_test = new FormButton(u"发送测试通知"_s, FormButton::Look::Plain, [this] { m_model->test(); });
    m_test->setObjectName(u"webhookTest"_s);
    actionRow->addWidget(m_test, 0, Qt::AlignVCenter);
    m_delete = new FormButton(u"删除配置"_s, FormButton::Look::Danger, [this] { confirmDelete(); });
    m_delete->setObjectName(u"webhookDelete"_s);
    actionRow->addWidget(m_delete, 0, Qt::AlignVCenter);
    actionRow->addStretch(1);
    m_actionsRow = new FormRow(u"操作"_s, false, {}, actions);
    // The actions row is also a basic row, but render sets its visibility after the tab loop. It
    // therefore shows only on tab 0, and only for a stored configuration.
    basic(m_actionsRow);

    // 卡密状态查询
    m_queryUrl = new FormInput(u"查询地址（留空自动推导）"_s, {}, std::nullopt, {}, 480);
    m_queryNote = new FormNotice(ClearTextAddress::note(), u"exclamationmark.triangle.fill"_s, kOrange, 480);
    m_queryNote->setObjectName(u"queryClearTextNote"_s);
    query(new FormRow(u"查询地址"_s, false, u"留空时由退款通知地址推导（…/expire 换成 …/status）"_s,
                    addressBox(m_queryUrl, m_queryNote)));
    connect(m_queryUrl, &FormInput::textEdited, this,
            [this](const QString &t) { edit([&](API::RefundWebhook &c) { c.queryUrl = t; }); });

    // The first entry carries an empty value, so it is the selection for a configuration whose
    // queryMethod is empty.
    m_queryMethod = new FormSelect({{QString(), u"默认 POST"_s},
                                  {u"POST"_s, u"POST"_s},
                                  {u"GET"_s, u"GET"_s},
                                  {u"PUT"_s, u"PUT"_s},
                                  {u"PATCH"_s, u"PATCH"_s}},
                                 QString(), u"请选择"_s, 200);
    query(new FormRow(u"请求方法"_s, false, {}, m_queryMethod));
    connect(m_queryMethod, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { edit([&](API::RefundWebhook &c) { c.queryMethod = v.toString(); }); });

    m_queryTemplate = new FormTextArea(u"{\"codes\": \"{{card_codes}}\"}"_s, {}, std::nullopt, 120, 480, true);
    query(new FormRow(u"参数模板"_s, false,
                    u"可用 {{card_secret}}、{{card_codes}} 等变量，留空使用 {\"codes\": \"{{card_codes}}\"}"_s,
                    m_queryTemplate));
    connect(m_queryTemplate, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](API::RefundWebhook &c) { c.queryTemplate = t; }); });

    query(new FormRow(u"说明"_s, false, {},
                    new FormNotice(u"订单详情和聊天页会按这里查询发货卡密的使用情况（未兑换 / 使用中 / 已使用）。"
                                 u"请求头和通信密钥沿用「基本配置」。"_s,
                                 u"info.circle"_s, kOrange, 480)));
}

FormConfirmBox *RefundWebhookView::confirmDelete()
{
    // The confirmation callback may run after the model is gone, so it holds a guarded pointer and
    // calls remove only while the model exists.
    QPointer<RefundWebhookModel> model(m_model);
    return ConfirmDialog::present(this, u"确定删除「"_s + m_cardName + u"」的退款通知配置吗？"_s, {}, u"删除"_s,
                                  [model] {
                                      if (model)
                                          model->remove();
                                  });
}

void RefundWebhookView::showAlert()
{
    const std::optional<AccountSettingsPageModel::Alert> alert = m_model->alert();
    // Nothing is shown when the model has no pending alert.
    if (!alert)
        return;
    // The alert box's callbacks may run after the page is destroyed, so they check this guard
    // first.
    QPointer<RefundWebhookView> self(this);
    std::function<void()> onOk;
    // A save or a delete that went through closes the page once acknowledged.
    if (alert->outcome == ResultAlert::Outcome::Saved) {
        onOk = [self] {
            if (self)
                self->backButton()->click();
        };
    }
    ResultAlertBox::present(*alert, this, onOk, [self] {
        if (self)
            self->m_model->clearAlert();
    });
}

void RefundWebhookView::render()
{
    // Stays set for the whole pass, so edit ignores any change signal the setters below raise.
    m_rendering = true;
    const API::RefundWebhook &cfg = m_model->config();
    // Each field is set only when it differs, so the field being typed in is left alone when the
    // model echoes back the same text.
    if (m_name->text() != cfg.name)
        m_name->setText(cfg.name);
    if (m_url->text() != cfg.url)
        m_url->setText(cfg.url);
    if (m_method->selection().toString() != cfg.method)
        m_method->setSelection(cfg.method);
    if (m_active->switchRow()->isOn() != cfg.active)
        m_active->switchRow()->setOn(cfg.active);
    if (m_headers->text() != cfg.headers)
        m_headers->setText(cfg.headers);
    if (m_template->text() != cfg.templateText)
        m_template->setText(cfg.templateText);
    if (m_secret->text() != cfg.secret)
        m_secret->setText(cfg.secret);
    if (m_queryUrl->text() != cfg.queryUrl)
        m_queryUrl->setText(cfg.queryUrl);
    if (m_queryMethod->selection().toString() != cfg.queryMethod)
        m_queryMethod->setSelection(cfg.queryMethod);
    if (m_queryTemplate->text() != cfg.queryTemplate)
        m_queryTemplate->setText(cfg.queryTemplate);

    // On failure the notice reads the prefix followed by the model's loadError text.
    const bool failed = m_model->loadState() == AccountSettingsPageModel::LoadState::Failed;
    m_failed->setVisible(failed);
    if (failed)
        m_failedNotice->setText(u"加载失败："_s + m_model->loadError());
    const bool loaded = m_model->isLoaded();
    // Rows of the other tab are hidden, not removed, and every row stays disabled until the model
    // is loaded.
    for (QWidget *row : std::as_const(m_basicRows)) {
        row->setVisible(tab() == 0);
        row->setEnabled(loaded);
    }
    for (QWidget *row : std::as_const(m_queryRows)) {
        row->setVisible(tab() == 1);
        row->setEnabled(loaded);
    }
    m_actionsRow->setVisible(tab() == 0 && m_model->isStored());
    // While a test is in flight, the button is relabelled and disabled, which prevents a second
    // test request.
    m_test->setText(m_model->isTesting() ? u"发送中…"_s : u"发送测试通知"_s);
    m_test->setEnabled(!m_model->isTesting());
    // Each clear-text note follows its own address as stored in the configuration, not the field's
    // text.
    m_urlNote->setVisible(ClearTextAddress::travelsInClear(cfg.url));
    m_queryNote->setVisible(ClearTextAddress::travelsInClear(cfg.queryUrl));

    setSaving(m_model->isSaving());
    // Save stays unavailable until a load succeeds, so an unloaded form is never saved.
    setSaveDisabled(!loaded);
    // Cleared only after all the setters have run, so edit resumes only once the fields match the
    // model.
    m_rendering = false;
}
