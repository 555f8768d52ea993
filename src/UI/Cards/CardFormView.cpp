/*
 * Builds the delivery-card form once from the model's starting card, then keeps it in step with a
 * CardFormModel in both directions. Each field's change signal goes through edit(), which copies
 * the model's card, applies one change and hands the copy back with setCard. The model's changed
 * signal then runs render(), which writes values into fields only where they differ and shows the
 * rows that fit the load state and card type. The m_rendering flag drops any edit raised while
 * render() is writing, so the two directions never feed each other. The first show reloads the
 * card, and a save returns to the previous page unless the form is embedded.
 */
#include "UI/Cards/CardFormView.h"

#include "Core/Services/CardServices.h"
#include "Features/Cards/ClearTextAddress.h"
#include "UI/Cards/CardLinkedItemsView.h"
#include "UI/Cards/RefundWebhookView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRadios.h"
#include "UI/Form/FormRemoteImages.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/PageLink.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the plain-http warning under the address and the notice on saved cards.
const QColor kOrange(0xFF, 0x9F, 0x0A);

// A card whose type has no CardType is treated as fixed text, so it gets the text row and the
// no-logistics switch.
CardType kindOf(const Card &card)
{
    return card.cardType().value_or(CardType::Text);
}

// The uploader given to FormRemoteImages: it takes the picked file's bytes and yields the string
// that API::uploadCardImage returns.
QCoro::Task<QString> uploadImage(QByteArray bytes)
{
    co_return co_await API::uploadCardImage(std::move(bytes));
}

// For example, a remaining count of 12 gives a hint ending in "当前剩余 12 条". render() rebuilds this
// hint on every model change, so the count follows remaining().
QString dataHint(qint64 remaining)
{
    return u"每行一条，发货时按顺序取用；当前剩余 "_s + QString::number(remaining) + u" 条"_s;
}

} // namespace

// Wraps the card, or none, in a new CardFormModel and hands it to the private constructor, which
// takes ownership.
CardFormView::CardFormView(std::optional<Card> card, QWidget *parent)
    : CardFormView(new CardFormModel(std::move(card)), parent)
{
}

// Takes the same path, but the model comes from CardFormModel::copying, so the form starts from
// the given card's values.
CardFormView *CardFormView::copying(const Card &card, QWidget *parent)
{
    return new CardFormView(CardFormModel::copying(card), parent);
}

CardFormView::CardFormView(CardFormModel *model, QWidget *parent)
    : FormPage(model->isEditing() ? u"编辑卡券"_s : u"新增卡券"_s, parent)
    , m_model(model)
{
    // Parenting the model to the page ties its lifetime to the page. Every lambda below reaches it
    // through the raw m_model pointer.
    m_model->setParent(this);
    setObjectName(u"CardFormView"_s);
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(720, 560);
    // build() must run before render() and before any changed signal arrives, because render()
    // reads every widget pointer that build() creates.
    build();
    setOnSave([this] { m_model->save(); });
    connect(m_model, &CardFormModel::changed, this, &CardFormView::render);
    // After a save, a standalone page goes back through its back button; an embedded page stays
    // open.
    connect(m_model, &CardFormModel::saved, this, [this] {
        if (!isEmbedded() && !PageContext::embeddedDetail(this))
            backButton()->click();
    });
    // This first render hides or shows rows by the model's starting load state, before the page is
    // ever shown.
    render();
}

void CardFormView::showEvent(QShowEvent *event)
{
    // Where the page stands is known once it is shown: embedded, it has no
    // cancel button; otherwise "取消" closes it.
    if (isEmbedded() || PageContext::embeddedDetail(this)) {
        setOnCancel({});
    } else {
        // If the stored cancel handler runs after the page is gone, the QPointer is null and the
        // handler does nothing.
        QPointer<CardFormView> self(this);
        setOnCancel([self] {
            if (self)
                self->backButton()->click();
        });
    }
    FormPage::showEvent(event);
    // Only the first show reloads the card, so later shows keep the edits in progress.
    if (m_started)
        return;
    m_started = true;
    // reload() drives the load state that render() turns into the spinner, the failure row or the
    // fields.
    m_model->reload();
}

FormSwitchRow *CardFormView::multiSpecSwitch() const
{
    return m_multiSpec->switchRow();
}

FormSwitchRow *CardFormView::noLogisticsSwitch() const
{
    return m_noLogistics->switchRow();
}

// Ignores changes raised while render() writes values into the fields, so a setter's own change
// signal cannot rewrite the model mid-render. Otherwise it changes a copy of the card and sets it,
// which fires changed and so re-renders.
void CardFormView::edit(const std::function<void(Card &)> &change)
{
    if (m_rendering)
        return;
    Card card = m_model->card();
    change(card);
    m_model->setCard(card);
}

// Reads the card once to seed each field. All later values reach the fields only through render().
void CardFormView::build()
{
    const Card &card = m_model->card();
    const bool editing = m_model->isEditing();

    // Loading and a failed load stand in place of the rows.
    m_spinnerRow = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(m_spinnerRow);
    spinnerLayout->setContentsMargins(0, 60, 0, 60);
    spinnerLayout->addStretch(1);
    m_spinner = new Spinner(Spinner::Size::Regular, m_spinnerRow);
    spinnerLayout->addWidget(m_spinner);
    spinnerLayout->addStretch(1);
    // The spinner and failure rows go through addRow but not into m_rows. As a result, shownRows()
    // never lists them, and the rows loop in render() leaves them to the load state alone.
    addRow(m_spinnerRow);

    m_failed = new QWidget;
    m_failed->setObjectName(u"cardLoadFailed"_s);
    auto *failedLayout = new QHBoxLayout(m_failed);
    failedLayout->setContentsMargins(0, 0, 0, 0);
    failedLayout->setSpacing(10);
    m_failedNotice = new FormNotice(u"加载失败"_s, u"exclamationmark.triangle.fill"_s, QColor(0xFF, 0x3B, 0x30), 480,
                                  m_failed);
    failedLayout->addWidget(m_failedNotice, 0, Qt::AlignTop);
    // Retry runs the same reload as the first show. render() then shows whichever of the spinner,
    // the failure row or the fields the new state calls for.
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_model->reload(); }, m_failed);
    m_retry->setObjectName(u"cardRetry"_s);
    failedLayout->addWidget(m_retry, 0, Qt::AlignTop);
    failedLayout->addStretch(1);
    addRow(m_failed);

    // Every field row goes through this helper, so m_rows holds the rows in build order. That is
    // the order render() toggles them and shownRows() reports them.
    const auto row = [this](FormRow *r) {
        m_rows.append(r);
        addRow(r);
        return r;
    };

    m_name = new FormInput(u"请输入卡券名称"_s, card.name, std::nullopt, {}, 480);
    row(new FormRow(u"卡券名称"_s, true, {}, m_name));
    connect(m_name, &FormInput::textEdited, this, [this](const QString &t) { edit([&](Card &c) { c.name = t; }); });

    QList<FormCards::Option> types;
    for (CardType t : CardTypes::all)
        types.append({CardTypes::rawValue(t), CardTypes::label(t), CardTypes::subtitle(t)});
    // Each option's value is the type's raw value, the same string stored in card.type, so
    // render() compares selection and card as strings.
    m_type = new FormCards(types, card.type, 112);
    // A saved card's type is locked, and the row's hint says so.
    m_type->setEnabled(!editing);
    m_typeRow = row(new FormRow(u"卡券类型"_s, true, editing ? u"类型创建后不能修改"_s : QString(), m_type));
    connect(m_type, &FormCards::selectionChanged, this,
            [this](const QVariant &v) { edit([&](Card &c) { c.type = v.toString(); }); });

    // The input itself bounds the delay to 0–3600 seconds.
    m_delay = new FormIntInput(card.delaySeconds, 0, 3600, u"秒"_s, 200);
    row(new FormRow(u"发货延迟"_s, false, u"买家付款后等待多少秒再发货"_s, m_delay));
    connect(m_delay, &FormIntInput::valueChanged, this,
            [this](qint64 v) { edit([&](Card &c) { c.delaySeconds = v; }); });

    m_text = new FormTextArea(u"请输入发货时发送的固定文字"_s, card.textContent, std::nullopt, 150, 480, false);
    m_textRow = row(new FormRow(u"固定文字内容"_s, true, {}, m_text));
    connect(m_text, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](Card &c) { c.textContent = t; }); });

    m_data = new FormTextArea(u"每行一条数据"_s, card.dataContent, std::nullopt, 200, 480, true);
    m_dataRow = row(new FormRow(u"批量数据"_s, true, dataHint(m_model->remaining()), m_data));
    connect(m_data, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](Card &c) { c.dataContent = t; }); });

    // The interface rows; the address warns about plain http across the internet.
    auto *urlBox = new QWidget;
    auto *urlColumn = new QVBoxLayout(urlBox);
    urlColumn->setContentsMargins(0, 0, 0, 0);
    urlColumn->setSpacing(6);
    m_apiUrl = new FormInput(u"https://"_s, card.apiUrl, std::nullopt, {}, 480);
    urlColumn->addWidget(m_apiUrl);
    // render() sets this warning's visibility from ClearTextAddress::travelsInClear on the current
    // address, separately from the row's own visibility.
    m_clearNote = new FormNotice(ClearTextAddress::note(), u"exclamationmark.triangle.fill"_s, kOrange, 480);
    m_clearNote->setObjectName(u"clearTextNote"_s);
    urlColumn->addWidget(m_clearNote);
    // Each interface row is also kept in m_apiRows, so render() can show them together for
    // interface cards only.
    m_apiRows.append(row(new FormRow(u"API 地址"_s, true, {}, urlBox)));
    connect(m_apiUrl, &FormInput::textEdited, this, [this](const QString &t) { edit([&](Card &c) { c.apiUrl = t; }); });

    m_apiMethod = new FormRadios({{u"GET"_s, u"GET"_s}, {u"POST"_s, u"POST"_s}}, card.apiMethod);
    m_apiRows.append(row(new FormRow(u"请求方式"_s, false, {}, m_apiMethod)));
    connect(m_apiMethod, &FormRadios::selectionChanged, this,
            [this](const QVariant &v) { edit([&](Card &c) { c.apiMethod = v.toString(); }); });

    // The timeout is bounded to 1–120 seconds.
    m_apiTimeout = new FormIntInput(card.apiTimeout, 1, 120, u"秒"_s, 200);
    m_apiRows.append(row(new FormRow(u"超时"_s, false, {}, m_apiTimeout)));
    connect(m_apiTimeout, &FormIntInput::valueChanged, this,
            [this](qint64 v) { edit([&](Card &c) { c.apiTimeout = v; }); });

    m_apiField = new FormInput(u"例如：data.code"_s, card.apiResponseField, std::nullopt, {}, 300);
    m_apiRows.append(row(new FormRow(u"响应字段"_s, false, u"可选，取返回 JSON 里的哪个字段作为发货内容"_s, m_apiField)));
    connect(m_apiField, &FormInput::textEdited, this,
            [this](const QString &t) { edit([&](Card &c) { c.apiResponseField = t; }); });

    m_apiHeaders = new FormTextArea(uR"({"Authorization": "..."})"_s, card.apiHeaders, std::nullopt, 80, 480, true);
    m_apiRows.append(row(new FormRow(u"请求头 JSON"_s, false, u"可选"_s, m_apiHeaders)));
    connect(m_apiHeaders, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](Card &c) { c.apiHeaders = t; }); });

    m_apiParams = new FormTextArea(uR"({"key": "value"})"_s, card.apiParams, std::nullopt, 80, 480, true);
    m_apiRows.append(row(new FormRow(u"请求参数 JSON"_s, false, u"可选"_s, m_apiParams)));
    connect(m_apiParams, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](Card &c) { c.apiParams = t; }); });

    // Holds at most three images, which upload through uploadImage above.
    m_images = new FormRemoteImages(card.imageUrls, 3, [](QByteArray bytes) { return uploadImage(std::move(bytes)); });
    // render() overwrites this placeholder hint with text that depends on whether the card is an
    // image card; the note row below works the same way.
    m_imagesRow = row(new FormRow(u"图片配置"_s, false, u" "_s, m_images));
    connect(m_images, &FormRemoteImages::urlsChanged, this,
            [this](const QStringList &urls) { edit([&](Card &c) { c.imageUrls = urls; }); });

    m_note = new FormTextArea(u"备注模板（可选）"_s, card.description, std::nullopt, 100, 480, false);
    m_noteRow = row(new FormRow(u"备注 / 发货话术"_s, false, u" "_s, m_note));
    connect(m_note, &FormTextArea::textChanged, this,
            [this](const QString &t) { edit([&](Card &c) { c.description = t; }); });

    // The toggle rows are not made by the row helper, but they still go into m_rows, so they hide
    // with the rest until the card has loaded.
    m_multiSpec = new FormToggleRow(u"多规格"_s, u"多规格卡券"_s, {}, card.isMultiSpec, 480);
    m_rows.append(m_multiSpec);
    addRow(m_multiSpec);
    connect(m_multiSpec->switchRow(), &FormSwitchRow::toggled, this,
            [this](bool on) { edit([&](Card &c) { c.isMultiSpec = on; }); });

    // The two spec rows show only while the multi-spec switch is on.
    m_specName = new FormInput(u"例如：颜色"_s, card.specName, std::nullopt, {}, 300);
    m_specNameRow = row(new FormRow(u"规格名称"_s, true, {}, m_specName));
    connect(m_specName, &FormInput::textEdited, this, [this](const QString &t) { edit([&](Card &c) { c.specName = t; }); });
    m_specValue = new FormInput(u"例如：红色"_s, card.specValue, std::nullopt, {}, 300);
    m_specValueRow = row(new FormRow(u"规格值"_s, true, {}, m_specValue));
    connect(m_specValue, &FormInput::textEdited, this,
            [this](const QString &t) { edit([&](Card &c) { c.specValue = t; }); });

    m_noLogistics = new FormToggleRow(u"无物流发货"_s, u"使用无物流发货表单"_s, {}, card.useNoLogisticsForm, 480);
    m_rows.append(m_noLogistics);
    addRow(m_noLogistics);
    connect(m_noLogistics->switchRow(), &FormSwitchRow::toggled, this,
            [this](bool on) { edit([&](Card &c) { c.useNoLogisticsForm = on; }); });

    // The link and notice rows exist only for a saved card. For any other card, m_itemsLink,
    // m_webhookLink and m_notice stay null.
    if (editing) {
        // The dereference relies on an editing model always having an id.
        const qint64 id = *m_model->cardId();
        // The linked pages are built only when a link is followed, possibly after this form is
        // gone. In that case the QPointer gives an empty card name instead of reading a destroyed
        // model.
        QPointer<CardFormModel> model(m_model);
        auto *links = new QWidget;
        auto *linkColumn = new QVBoxLayout(links);
        linkColumn->setContentsMargins(0, 0, 0, 0);
        linkColumn->setSpacing(8);
        m_itemsLink = new PageLink(
            [id, model] { return new CardLinkedItemsView(id, model ? model->card().name : QString(), false); },
            new FormLinkLabel(u"关联商品"_s, u"link"_s), links);
        m_itemsLink->setObjectName(u"linkedItemsLink"_s);
        linkColumn->addWidget(m_itemsLink, 0, Qt::AlignLeft);
        m_webhookLink = new PageLink(
            [id, model] { return new RefundWebhookView(id, model ? model->card().name : QString()); },
            new FormLinkLabel(u"退款通知"_s, u"bell.badge"_s), links);
        m_webhookLink->setObjectName(u"webhookLink"_s);
        linkColumn->addWidget(m_webhookLink, 0, Qt::AlignLeft);
        m_linksRow = row(new FormRow(u"关联与通知"_s, false, {}, links));

        m_notice = new FormNotice(u"对接、价格等高级设置请在网页端修改，这里保存时不会改动它们。"_s, u"info.circle"_s,
                                kOrange, 480);
        m_noticeRow = row(new FormRow(u"说明"_s, false, {}, m_notice));
    }
}

// Turns the model's current state into the widgets. It runs after every model change, so every
// step here must be safe to repeat.
void CardFormView::render()
{
    // Stays set for the whole pass, so edit() ignores change signals from the setters below; it is
    // cleared at the end.
    m_rendering = true;
    const Card &card = m_model->card();
    const CardType kind = kindOf(card);
    const CardFormModel::LoadState state = m_model->loadState();
    const bool loaded = state == CardFormModel::LoadState::Loaded;

    m_spinnerRow->setVisible(state == CardFormModel::LoadState::Loading);
    m_failed->setVisible(state == CardFormModel::LoadState::Failed);
    if (state == CardFormModel::LoadState::Failed)
        m_failedNotice->setText(u"加载失败："_s + m_model->loadError());

    // Values (only where they differ, so typing keeps its cursor).
    if (m_name->text() != card.name)
        m_name->setText(card.name);
    if (m_type->selection().toString() != card.type)
        m_type->setSelection(card.type);
    if (m_delay->value() != card.delaySeconds)
        m_delay->setValue(card.delaySeconds);
    if (m_text->text() != card.textContent)
        m_text->setText(card.textContent);
    if (m_data->text() != card.dataContent)
        m_data->setText(card.dataContent);
    if (m_apiUrl->text() != card.apiUrl)
        m_apiUrl->setText(card.apiUrl);
    if (m_apiMethod->selection().toString() != card.apiMethod)
        m_apiMethod->setSelection(card.apiMethod);
    if (m_apiTimeout->value() != card.apiTimeout)
        m_apiTimeout->setValue(card.apiTimeout);
    if (m_apiField->text() != card.apiResponseField)
        m_apiField->setText(card.apiResponseField);
    if (m_apiHeaders->text() != card.apiHeaders)
        m_apiHeaders->setText(card.apiHeaders);
    if (m_apiParams->text() != card.apiParams)
        m_apiParams->setText(card.apiParams);
    if (m_images->urls() != card.imageUrls)
        m_images->setUrls(card.imageUrls);
    if (m_note->text() != card.description)
        m_note->setText(card.description);
    if (m_multiSpec->switchRow()->isOn() != card.isMultiSpec)
        m_multiSpec->switchRow()->setOn(card.isMultiSpec);
    if (m_specName->text() != card.specName)
        m_specName->setText(card.specName);
    if (m_specValue->text() != card.specValue)
        m_specValue->setText(card.specValue);
    if (m_noLogistics->switchRow()->isOn() != card.useNoLogisticsForm)
        m_noLogistics->switchRow()->setOn(card.useNoLogisticsForm);

    // Which rows show.
    for (FormRow *r : std::as_const(m_rows))
        r->setVisible(loaded);
    // Every row first follows the load state, then the type rules hide the rows that don't fit.
    // Swapping these steps would re-show hidden rows. For example, a data card keeps 批量数据 but
    // hides 固定文字内容 and all the interface rows.
    if (loaded) {
        m_textRow->setVisible(kind == CardType::Text);
        m_dataRow->setVisible(kind == CardType::Data);
        for (FormRow *r : std::as_const(m_apiRows))
            r->setVisible(kind == CardType::Api);
        m_specNameRow->setVisible(card.isMultiSpec);
        m_specValueRow->setVisible(card.isMultiSpec);
        // The no-logistics switch applies to fixed-text cards only.
        m_noLogistics->setVisible(kind == CardType::Text);
    }
    // This runs whatever the load state, but the warning sits inside the address row, so it is
    // seen only when that row is.
    m_clearNote->setVisible(ClearTextAddress::travelsInClear(card.apiUrl));
    // Refreshes the remaining count, which can change after a reload.
    m_dataRow->hint()->setText(dataHint(m_model->remaining()));
    m_imagesRow->hint()->setText(kind == CardType::Image
                                     ? u"图片卡券发货时发送这些图片，最多 3 张，支持 JPG、PNG、GIF，单张最大 5MB"_s
                                     : u"发货时在卡券内容之外一并发送这些图片（可选），最多 3 张，单张最大 5MB"_s);
    m_noteRow->hint()->setText(kind == CardType::Image
                                   ? u"图片卡券的备注直接作为文字一并发送"_s
                                   : u"填写后必须包含 {DELIVERY_CONTENT} 变量，发货时会替换为卡券内容；留空则只发送卡券内容"_s);

    setSaving(m_model->isSaving());
    // Save stays unavailable until the card has loaded, which includes after a failed load.
    setSaveDisabled(!loaded);
    // With no model error, the error line is set to an empty text, which clears any earlier
    // message.
    setError(m_model->error().value_or(QString()));
    m_rendering = false;
}

// Uses isVisibleTo(this), so the result reflects the form's own row choices even while the page
// itself is not on screen.
QStringList CardFormView::shownRows() const
{
    QStringList out;
    for (const FormRow *r : m_rows) {
        if (r->isVisibleTo(this))
            out.append(r->label());
    }
    return out;
}
