/*
 * Shows one of three states, chosen afresh by render from the model on each changed signal: a
 * loading line while options load, the form once they have loaded, and the generated codes once
 * the model holds any. The form and result panels are each built once, on first need; after that
 * render only switches visibility, and syncForm writes model values back into the widgets. Widget
 * edits go straight into model fields, save calls generate, and cancel closes the page. Each use
 * of m_model is guarded because the QPointer turns null once the model is gone.
 */
#include "UI/CardKeys/CardKeyGenerateView.h"

#include "Core/ToastCenter.h"
#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Makes a margin-free column with spacing 10 and hands its layout back through the out parameter,
// so the caller can change spacing and add children.
QWidget *generateColumn(QWidget *parent, QVBoxLayout **layout)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    *layout = column;
    return box;
}

} // namespace

CardKeyGenerateView::CardKeyGenerateView(CardKeyGenerateModel *model, QWidget *parent)
    : FormPage(model->title(), parent)
    , m_model(model)
{
    setObjectName(u"CardKeyGenerateView"_s);
    setMinimumSize(kMinimum);
    setTabs({});
    setSaveTitle(model->saveTitle());
    setOnCancel([this] { closeSheet(); });
    // Checks the QPointer because the save button can still fire after the model has gone.
    setOnSave([this] {
        if (m_model)
            m_model->generate();
    });

    // Added first, so it stays above the form and result rows that addRow appends later.
    m_loading = new QWidget(this);
    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 8, 0, 8);
    loadingRow->setSpacing(8);
    loadingRow->addWidget(new Spinner(Spinner::Size::Small, m_loading));
    auto *loadingText = new QLabel(u"加载产品和通道…"_s, m_loading);
    loadingText->setTextFormat(Qt::PlainText);
    loadingText->setFont(FormStyle::font(13));
    FormStyle::setTextColor(loadingText, FormStyle::secondary(palette()));
    loadingRow->addWidget(loadingText);
    loadingRow->addStretch(1);
    addRow(m_loading);

    connect(model, &CardKeyGenerateModel::changed, this, &CardKeyGenerateView::render);
    // Called once here so the first frame matches the model before any changed signal arrives.
    render();
}

CardKeyGenerateView::~CardKeyGenerateView()
{
    // Only released, never deleted here; if the model is already gone the QPointer is null and
    // nothing is called.
    if (m_model)
        m_model->release();
}

int CardKeyGenerateView::codeBoxHeight(int count)
{
    // Twenty pixels per code plus 24, capped at 320: 5 codes give 124, and 15 codes would give
    // 324, so they get 320, as does every larger count.
    return std::min(kCodeLine * count + 24, kCodeMaxHeight);
}

bool CardKeyGenerateView::showsLoading() const
{
    // Uses isHidden rather than isVisible, so the answer stays correct while the sheet itself is
    // not on screen.
    return m_loading && !m_loading->isHidden();
}

bool CardKeyGenerateView::showsForm() const
{
    return m_form && !m_form->isHidden();
}

bool CardKeyGenerateView::showsResult() const
{
    return m_resultBox && !m_resultBox->isHidden();
}

void CardKeyGenerateView::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // Every appearance reads the options again; the first one ends the
    // loading line.
    if (m_model && !m_model->generating())
        m_model->loadOptions();
}

void CardKeyGenerateView::changeEvent(QEvent *event)
{
    FormPage::changeEvent(event);
    // Re-rendering recolours the send row and its icon, and through syncForm the no-products note,
    // for the new palette.
    if (event->type() == QEvent::PaletteChange && m_model)
        render();
}

void CardKeyGenerateView::closeSheet()
{
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
}

void CardKeyGenerateView::render()
{
    if (!m_model)
        return;
    CardKeyGenerateModel *m = m_model;
    setTitle(m->title());
    setSaving(m->generating());
    setError(m->error().value_or(QString()));
    setCancelTitle(m->cancelTitle());
    setShowSave(m->showsSave());
    setSaveDisabled(!m->canSave());
    // The codes take precedence over the form whenever the model holds any.
    const bool result = !m->result().isEmpty();
    // Built only once, so the code box keeps the codes that were present at that moment even if
    // the result changes later.
    if (result && !m_resultBox)
        buildResult();
    // The form waits for options to load because its choices come from options(); m_formBuilt
    // stops a second build.
    if (!result && !m->loadingOptions() && !m_formBuilt)
        buildForm();
    // Exactly one panel is visible: the result if there are codes, otherwise the loading line
    // while options load, otherwise the form.
    m_loading->setVisible(!result && m->loadingOptions());
    if (m_form)
        m_form->setVisible(!result && !m->loadingOptions());
    if (m_resultBox)
        m_resultBox->setVisible(result);
    // Runs on every render, so values the model changes on its own still reach the widgets.
    if (m_form)
        syncForm();
    // m_sendRow exists only for a chat target, so send status is shown only in that case.
    if (m_resultBox && m_sendRow) {
        const CardKeyGenerateModel::SendState state = m->sendState();
        // Idle counts as busy, so before the send starts the row already shows the spinner in the
        // secondary colour.
        const bool busy = state == CardKeyGenerateModel::SendState::Idle
            || state == CardKeyGenerateModel::SendState::Sending;
        const bool failed = state == CardKeyGenerateModel::SendState::Failed;
        m_sendSpinner->setVisible(busy);
        m_sendIcon->setVisible(!busy);
        const QColor colour = busy ? FormStyle::secondary(palette())
                                   : (failed ? Appearance::systemRed(this) : Appearance::systemGreen(this));
        // The icon is drawn only for a final state: a red triangle on failure, otherwise a green
        // check, scaled to the device pixel ratio.
        if (!busy)
            m_sendIcon->setPixmap(Icons::pixmap(failed ? u"exclamationmark.triangle.fill"_s : u"checkmark.circle.fill"_s,
                                                14, colour, devicePixelRatioF()));
        m_sendLabel->setText(m->sendText());
        FormStyle::setTextColor(m_sendLabel, colour);
        m_resend->setVisible(failed);
    }
}

void CardKeyGenerateView::buildForm()
{
    // Set before anything else, so a render triggered during the build cannot start a second one.
    m_formBuilt = true;
    CardKeyGenerateModel *m = m_model;
    QVBoxLayout *rows = nullptr;
    m_form = generateColumn(this, &rows);
    rows->setSpacing(14);
    const CardKeyOptions &options = m->options();

    // 产品
    QVBoxLayout *productColumn = nullptr;
    QWidget *productBox = generateColumn(m_form, &productColumn);
    // Without products the row shows a note instead of both selects, leaving m_product and m_extra
    // null; syncForm and the accessors must allow for that.
    if (options.products.isEmpty()) {
        m_noProducts = new QLabel(u"没有可用的产品"_s, productBox);
        m_noProducts->setTextFormat(Qt::PlainText);
        m_noProducts->setFont(FormStyle::font(13));
        FormStyle::setTextColor(m_noProducts, FormStyle::secondary(palette()));
        productColumn->addWidget(m_noProducts);
    } else {
        QList<FormSelect::Option> choices;
        // Bundles get "（捆绑）" after their name so they stand out in the list.
        for (const CardKeyProduct &p : options.products)
            choices.append({p.id, p.bundle ? p.name + u"（捆绑）"_s : p.name});
        m_product = new FormSelect(choices, m->productId, u"请选择"_s, 320, productBox);
        m_product->setObjectName(u"generateProduct"_s);
        // The product goes through the model's setter, not a direct field write, and the
        // extra-product choices are rebuilt from the model in syncForm.
        connect(m_product, &FormSelect::selectionChanged, this, [this](const QVariant &v) {
            if (m_model)
                m_model->setProductId(v.toString());
        });
        productColumn->addWidget(m_product, 0, Qt::AlignLeft);
        // Created without options; syncForm fills it from extraCandidates on every pass.
        m_extra = new FormSelect({}, m->extraProductId, u"请选择"_s, 320, productBox);
        m_extra->setObjectName(u"generateExtraProduct"_s);
        connect(m_extra, &FormSelect::selectionChanged, this, [this](const QVariant &v) {
            if (m_model)
                m_model->extraProductId = v.toString();
        });
        productColumn->addWidget(m_extra, 0, Qt::AlignLeft);
    }
    // This row's hint is shown only while a bundle is selected; syncForm switches it.
    m_productRow = new FormRow(u"产品"_s, true, u"捆绑产品不能同时使用附加产品"_s, productBox, m_form);
    rows->addWidget(m_productRow);

    // 通道
    if (!options.channels.isEmpty()) {
        QList<FormSelect::Option> choices;
        for (const CardKeyChannel &c : options.channels)
            choices.append({c.id, c.name});
        m_channel = new FormSelect(choices, m->channelId, u"请选择"_s, 320);
        m_channel->setObjectName(u"generateChannel"_s);
        connect(m_channel, &FormSelect::selectionChanged, this, [this](const QVariant &v) {
            if (m_model)
                m_model->channelId = v.toString();
        });
        rows->addWidget(new FormRow(u"通道"_s, false, QString(), m_channel, m_form));
    }

    // 卡密时长
    QVBoxLayout *durationColumn = nullptr;
    QWidget *durationBox = generateColumn(m_form, &durationColumn);
    QList<FormSelect::Option> durations;
    // The first choice is the system default, labelled with its hours only when
    // defaultDurationMinutes is at least 1.
    durations.append({CardKeyGenerateModel::kSystemDefault,
                      options.defaultDurationMinutes >= 1
                          ? u"系统默认（"_s + CardKeyGenerateModel::hoursText(options.defaultDurationMinutes) + u"）"_s
                          : u"系统默认"_s});
    for (const CardKeyGenerateModel::Preset &p : CardKeyGenerateModel::durationPresets())
        durations.append({p.hours, p.label});
    durations.append({CardKeyGenerateModel::kCustom, u"自定义…"_s});
    m_duration = new FormSelect(durations, m->durationChoice, u"请选择"_s, 260, durationBox);
    m_duration->setObjectName(u"generateDuration"_s);
    // Calls syncForm directly, so picking or leaving kCustom shows or hides the hours input at
    // once, without waiting for a model signal.
    connect(m_duration, &FormSelect::selectionChanged, this, [this](const QVariant &v) {
        if (!m_model)
            return;
        m_model->durationChoice = v.toInt();
        syncForm();
    });
    durationColumn->addWidget(m_duration, 0, Qt::AlignLeft);
    // Always built; syncForm shows it only while the duration choice is kCustom.
    m_customHours = new FormInput(u"1–8760"_s, m->customHours, std::nullopt, u"小时"_s, 200, Qt::AlignLeft, durationBox);
    m_customHours->setObjectName(u"generateCustomHours"_s);
    connect(m_customHours, &FormInput::textChanged, this, [this](const QString &t) {
        if (m_model)
            m_model->customHours = t;
    });
    durationColumn->addWidget(m_customHours, 0, Qt::AlignLeft);
    rows->addWidget(new FormRow(u"卡密时长"_s, false, u"兑换后可以使用多久；不改就用卡密系统里的默认设置"_s, durationBox, m_form));

    // 免费续卡
    m_renewals = new FormInput(u"默认 "_s + QString::number(options.defaultFreeRenewals), m->freeRenewals, std::nullopt,
                             u"次"_s, 200);
    m_renewals->setObjectName(u"generateRenewals"_s);
    connect(m_renewals, &FormInput::textChanged, this, [this](const QString &t) {
        if (m_model)
            m_model->freeRenewals = t;
    });
    rows->addWidget(new FormRow(u"免费续卡"_s, false, QString(), m_renewals, m_form));

    // 卡密前缀
    m_prefix = new FormInput(u"QVX"_s, m->prefix, std::nullopt, QString(), 200);
    m_prefix->setObjectName(u"generatePrefix"_s);
    connect(m_prefix, &FormInput::textChanged, this, [this](const QString &t) {
        if (m_model)
            m_model->prefix = t;
    });
    rows->addWidget(new FormRow(u"卡密前缀"_s, false, u"字母或数字，最多 8 位，自动转大写；留空用系统默认（QVX）"_s, m_prefix, m_form));

    // 数量
    if (!m->chat()) {
        m_count = new FormInput(u"1"_s, m->count, std::nullopt, QString(), 160);
        m_count->setObjectName(u"generateCount"_s);
        connect(m_count, &FormInput::textChanged, this, [this](const QString &t) {
            if (m_model)
                m_model->count = t;
        });
        m_countRow = new FormRow(u"数量"_s, true, u"一次最多生成 500 张"_s, m_count, m_form);
        rows->addWidget(m_countRow);
    }

    // 备注
    m_note = new FormInput(u"备注"_s, m->note, CardKeyGenerateModel::kMaxNote, QString(), 480);
    m_note->setObjectName(u"generateNote"_s);
    connect(m_note, &FormInput::textChanged, this, [this](const QString &t) {
        if (m_model)
            m_model->note = t;
    });
    rows->addWidget(new FormRow(u"备注"_s, false, u"可选"_s, m_note, m_form));
    addRow(m_form);
}

// Copies model state into the widgets, touching each select or input only when its value differs
// from the model.
void CardKeyGenerateView::syncForm()
{
    if (!m_model || !m_form)
        return;
    CardKeyGenerateModel *m = m_model;
    if (m_noProducts) // recoloured here too, so a change of look reaches it
        FormStyle::setTextColor(m_noProducts, FormStyle::secondary(palette()));
    const std::optional<CardKeyProduct> product = m->selectedProduct();
    // A bundle shows the hint and disables the extra-product select.
    const bool bundle = product && product->bundle;
    if (FormText *hint = m_productRow->hint())
        hint->setVisible(bundle);
    if (m_product && m_product->selection().toString() != m->productId)
        m_product->setSelection(m->productId);
    if (m_extra) {
        // The first option, with an empty id, means no extra product; the list is rebuilt each
        // time and the model's current choice is reselected.
        QList<FormSelect::Option> extras{{QString(), u"附加产品：无"_s}};
        for (const CardKeyProduct &p : m->extraCandidates())
            extras.append({p.id, p.name});
        m_extra->setOptions(extras);
        m_extra->setSelection(m->extraProductId);
        m_extra->setEnabled(!bundle);
    }
    if (m_channel && m_channel->selection().toString() != m->channelId)
        m_channel->setSelection(m->channelId);
    if (m_note && m_note->text() != m->note)
        m_note->setText(m->note);
    m_customHours->setVisible(m->durationChoice == CardKeyGenerateModel::kCustom);
}

void CardKeyGenerateView::buildResult()
{
    CardKeyGenerateModel *m = m_model;
    QVBoxLayout *rows = nullptr;
    // Built from the result as it stands now; render never builds it again.
    m_resultBox = generateColumn(this, &rows);
    rows->setSpacing(14);
    const QStringList codes = m->result();

    QVBoxLayout *codesColumn = nullptr;
    QWidget *codesBox = generateColumn(m_resultBox, &codesColumn);
    // One code per line, with the height from codeBoxHeight; the editor is read-only, so the codes
    // can be copied but not edited.
    m_codes = new FormTextArea(QString(), codes.join(u'\n'), std::nullopt, codeBoxHeight(int(codes.size())), 480, true,
                             codesBox);
    m_codes->setObjectName(u"generatedCodes"_s);
    m_codes->editor()->setReadOnly(true);
    codesColumn->addWidget(m_codes, 0, Qt::AlignLeft);
    m_copyAll = new FormButton(u"复制全部"_s, FormButton::Look::Primary, [this] { copyAll(); }, codesBox);
    m_copyAll->setObjectName(u"generatedCopyAll"_s);
    codesColumn->addWidget(m_copyAll, 0, Qt::AlignLeft);
    // The caption counts the codes, for example "已生成 3 张" for three codes.
    rows->addWidget(new FormRow(u"已生成 "_s + QString::number(codes.size()) + u" 张"_s, false, QString(), codesBox, m_resultBox));

    if (m->chat()) {
        auto *line = new QWidget(m_resultBox);
        auto *lineRow = new QHBoxLayout(line);
        lineRow->setContentsMargins(0, 0, 0, 0);
        lineRow->setSpacing(10);
        m_sendSpinner = new Spinner(Spinner::Size::Small, line);
        lineRow->addWidget(m_sendSpinner);
        m_sendIcon = new QLabel(line);
        lineRow->addWidget(m_sendIcon);
        m_sendLabel = new QLabel(line);
        m_sendLabel->setObjectName(u"generatedSendState"_s);
        m_sendLabel->setTextFormat(Qt::PlainText);
        m_sendLabel->setWordWrap(true);
        m_sendLabel->setFont(FormStyle::font(13));
        // Limited to two lines plus 2 px, so a long status text cannot make the row taller.
        m_sendLabel->setMaximumHeight(QFontMetrics(m_sendLabel->font()).lineSpacing() * 2 + 2);
        lineRow->addWidget(m_sendLabel, 1);
        m_resend = new FormButton(u"重新发送"_s, FormButton::Look::Plain, [this] {
            // Sends the first code again, which is the single key made for a chat target.
            if (m_model && !m_model->result().isEmpty())
                m_model->sendToBuyer(m_model->result().first());
        }, line);
        m_resend->setObjectName(u"generatedResend"_s);
        lineRow->addWidget(m_resend);
        // value(0) gives an empty string when there are no codes, rather than failing.
        m_sendRow = new FormRow(u"发给买家"_s, false, u"消息内容："_s + codes.value(0), line, m_resultBox);
        rows->addWidget(m_sendRow);
    }
    addRow(m_resultBox);
}

void CardKeyGenerateView::copyAll()
{
    // With no model or no codes there is nothing to copy, so no toast appears.
    if (!m_model || m_model->result().isEmpty())
        return;
    Pasteboard::copy(m_model->copyText());
    ToastCenter::shared().confirmCopy(m_model->copyMessage());
}
