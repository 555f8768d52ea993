/*
 * Builds the sheet for creating or editing one AI channel over an AIChannelEditModel, which holds
 * the working copy and does the saving, fetching, testing and deleting. Every control change goes
 * through edit: it copies the model's channel, changes one field and hands the copy back. The
 * model's changed signal runs render, which pushes the model's state back into the controls and
 * writes only the values that differ. Alert dismissals and delete confirmations reach the model
 * through a QPointer, so they do nothing once it is gone.
 */
#include "UI/AI/AIChannelEditView.h"

#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormSection.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Form/FormConfirmBox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every field of the sheet is this wide and starts its text at the left, so
// the fields of all sections share one left and one right edge.
constexpr int kChannelFieldWidth = 300;
// The model menu's button and its gap, taken from the model field while
// fetched names are there to choose from.
constexpr int kChannelMenuFace = 22;
constexpr int kChannelMenuGap = 6;

// The face of a model row's menu: the up-and-down chevron in the secondary
// colour, drawn when painted so it follows the appearance and the scale.
class ChannelMenuFace : public QWidget
{
public:
    // A fixed 22×22 size keeps the row widths worked out in the constructor exact.
    ChannelMenuFace() { setFixedSize(sizeHint()); }
    QSize sizeHint() const override { return QSize(kChannelMenuFace, kChannelMenuFace); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The 12-pixel chevron is centred: in a 22-pixel face it starts (22 − 12) / 2 = 5 px from
        // the left and top. It is drawn at the scale FormStyle::paintScale reports for this
        // painter.
        constexpr int kGlyph = 12;
        QPainter p(this);
        p.drawPixmap(QPoint((width() - kGlyph) / 2, (height() - kGlyph) / 2),
                     Icons::pixmap(u"chevron.up.chevron.down"_s, kGlyph, FormStyle::secondary(palette()),
                                   FormStyle::paintScale(p, this)));
    }
};

// The row control of a channel field: the field, and for model rows the menu
// of fetched names after it.
QWidget *aiChannelRowBox(QWidget *parent, QWidget *field, QWidget *extra = nullptr)
{
    auto *box = new QWidget(parent);
    // Only a field with a menu is pinned to kChannelFieldWidth, so field plus gap plus menu add up
    // to the same width as the other fields.
    if (extra)
        box->setFixedWidth(kChannelFieldWidth);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kChannelMenuGap);
    row->addWidget(field);
    if (extra)
        row->addWidget(extra);
    else
        row->addStretch(1); // a lone button starts at the left, as the others do
    return box;
}

} // namespace

// The model is parented to the view and is deleted with it.
AIChannelEditView::AIChannelEditView(const API::AIChannel &channel, AIChannelEditModel::OnSaved onSaved,
                                     QWidget *parent)
    : QWidget(parent)
    , m_model(new AIChannelEditModel(channel, std::move(onSaved), this))
{
    setObjectName(u"AIChannelEditView"_s);
    setMinimumSize(520, 640);
    PageContext::markSelfChrome(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TitleBar(m_model->title(), this);
    // The title bar gets cancel, the save spinner and save in that order; render shows either the
    // spinner or the save button, never both.
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { closePage(); }, m_bar);
    m_cancel->setObjectName(u"channelCancel"_s);
    m_bar->addTrailing(m_cancel);
    m_saveSpinner = new Spinner(Spinner::Size::Small, m_bar);
    m_bar->addTrailing(m_saveSpinner);
    m_save = new FormButton(u"保存"_s, FormButton::Look::Primary, [this] { m_model->save(); }, m_bar);
    m_save->setObjectName(u"channelSave"_s);
    m_bar->addTrailing(m_save);
    column->addWidget(m_bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    body->setObjectName(u"channelBody"_s);
    body->setAutoFillBackground(true);
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(20, 16, 20, 20);
    form->setSpacing(16);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // 1: name and provider.
    const API::AIChannel &c = m_model->channel();
    // An untitled section; render fills its footer with the chosen provider's hint.
    m_first = new FormSection(QString(), body);
    m_name = new FormInput(QString(), c.name, std::nullopt, {}, kChannelFieldWidth);
    m_name->setObjectName(u"channelName"_s);
    m_first->addLabeledRow(u"通道名称"_s, m_name);
    QList<FormSelect::Option> providers;
    for (const API::AIProviderPreset &p : API::aiProviderPresets())
        providers.append({p.value, p.label});
    m_provider = new FormSelect(providers, c.providerType, u"请选择"_s, kChannelFieldWidth);
    m_provider->setObjectName(u"channelProvider"_s);
    m_first->addLabeledRow(u"服务商类型"_s, m_provider);
    form->addWidget(m_first);

    // 2: address and key.
    auto *api = new FormSection(u"接口"_s, body);
    m_address = new FormInput(QString(), c.baseUrl, std::nullopt, {}, kChannelFieldWidth);
    m_address->setObjectName(u"channelAddress"_s);
    // Called after the initial text is set, so a long saved address opens showing its start.
    showAddressStart();
    // No auto capitalisation or word prediction on input methods, which would alter a typed
    // address.
    m_address->lineEdit()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    api->addLabeledRow(u"API 地址"_s, m_address);
    m_key = new FormSecureInput(u"API Key"_s, c.apiKey, kChannelFieldWidth);
    m_key->setObjectName(u"channelKey"_s);
    api->addLabeledRow(u"API Key"_s, m_key);
    form->addWidget(api);

    // 3: models.
    m_modelSection = new FormSection(u"模型"_s, body);
    const QString titles[3] = {u"对话默认模型"_s, u"视觉模型（可选）"_s, u"生图模型（可选）"_s};
    const QString placeholders[3] = {u"qwen-plus"_s, u"留空则使用对话模型"_s, u"例如 dall-e-3"_s};
    for (int i = 0; i < 3; ++i) {
        // The field is as wide as the others and gives way to the menu button
        // while there are fetched names.
        m_models[i] = new FormInput(placeholders[i], {}, std::nullopt, {},
                                    kChannelFieldWidth - kChannelMenuFace - kChannelMenuGap);
        // Expanding lets the field take the whole 300-pixel box while its menu is hidden; with the
        // menu it has 300 − 22 − 6 = 272 px.
        m_models[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_models[i]->setObjectName(u"channelModel%1"_s.arg(i));
        auto *face = new ChannelMenuFace;
        // The menu starts with no items; its items provider supplies them.
        m_menus[i] = new FormMenu({}, 220, Qt::BottomEdge, face);
        m_menus[i]->setObjectName(u"channelModelMenu%1"_s.arg(i));
        m_menus[i]->setToolTip(u"选择模型"_s);
        // The provider reads m_model->models() each time it runs, so the items follow the latest
        // fetched list. Each item writes its name into field i of the working copy: 0 default, 1
        // vision, 2 image.
        m_menus[i]->setItemsProvider([this, i] {
            QList<FormMenuItem> items;
            for (const QString &name : m_model->models()) {
                items.append(FormMenuItem::action(name, [this, i, name] {
                    edit([i, name](API::AIChannel &ch) {
                        (i == 0 ? ch.defaultModel : i == 1 ? ch.visionModel : ch.imageModel) = name;
                    });
                }));
            }
            return items;
        });
        m_modelSection->addLabeledRow(titles[i], aiChannelRowBox(body, m_models[i], m_menus[i]));
    }
    QList<FormSelect::Option> sizes;
    for (const AIChannelEditModel::ImageSize &s : AIChannelEditModel::imageSizes())
        sizes.append({s.value, s.label});
    m_size = new FormSelect(sizes, c.imageSize, u"请选择"_s, kChannelFieldWidth);
    m_size->setObjectName(u"channelSize"_s);
    // The row handle is kept so render can hide the size row when there is no image model.
    m_sizeRow = m_modelSection->addLabeledRow(u"默认生图尺寸"_s, m_size);
    // The spinner and the fetch button are created without a parent; adding them to fetchRow
    // parents them to fetchBox.
    m_fetchSpinner = new Spinner(Spinner::Size::Small);
    // Created without text; render sets it from fetchTitle and its enabled state from
    // fetchEnabled.
    m_fetch = new FormButton(QString(), FormButton::Look::Plain, [this] { m_model->fetchModels(); });
    m_fetch->setObjectName(u"channelFetch"_s);
    auto *fetchBox = new QWidget(body);
    auto *fetchRow = new QHBoxLayout(fetchBox);
    fetchRow->setContentsMargins(0, 0, 0, 0);
    fetchRow->setSpacing(8);
    fetchRow->addWidget(m_fetchSpinner);
    fetchRow->addWidget(m_fetch);
    fetchRow->addStretch(1);
    m_modelSection->addRow(fetchBox);
    m_modelSection->setFooter(u"获取到列表后，每个模型输入框右边会出现选择按钮；也可以直接手动输入。"_s);
    form->addWidget(m_modelSection);

    // 4: switches.
    auto *switches = new FormSection(QString(), body);
    m_enabled = new FormSwitch(c.enabled);
    m_enabled->setObjectName(u"channelEnabled"_s);
    switches->addLabeledRow(u"启用"_s, m_enabled);
    m_defaultChat = new FormSwitch(c.isDefaultChat);
    m_defaultChat->setObjectName(u"channelDefaultChat"_s);
    switches->addLabeledRow(u"设为默认对话通道"_s, m_defaultChat);
    m_defaultMaterial = new FormSwitch(c.isDefaultMaterial);
    m_defaultMaterial->setObjectName(u"channelDefaultMaterial"_s);
    switches->addLabeledRow(u"设为默认素材通道"_s, m_defaultMaterial);
    form->addWidget(switches);

    // 5: saved channels only.
    m_savedSection = new FormSection(QString(), body);
    m_testSpinner = new Spinner(Spinner::Size::Small);
    m_test = new FormButton(u"测试连接（使用已保存的配置）"_s, FormButton::Look::Plain, [this] { m_model->test(); });
    m_test->setObjectName(u"channelTest"_s);
    auto *testBox = new QWidget(body);
    auto *testRow = new QHBoxLayout(testBox);
    testRow->setContentsMargins(0, 0, 0, 0);
    testRow->setSpacing(8);
    testRow->addWidget(m_testSpinner);
    testRow->addWidget(m_test);
    testRow->addStretch(1);
    m_savedSection->addRow(testBox);
    m_delete = new FormButton(u"删除通道"_s, FormButton::Look::Plain, [this] { confirmDelete(); });
    m_delete->setDanger(true);
    m_delete->setObjectName(u"channelDelete"_s);
    // A row box without a menu ends in a stretch, so the delete button starts at the same left
    // edge as the fields.
    m_savedSection->addRow(aiChannelRowBox(body, m_delete));
    m_savedSection->setFooter(u"改过配置请先保存再测试；删除后关联的账号会回到各自原来的手动配置。"_s);
    // Testing and deleting need a saved channel, so a new channel does not show this section.
    m_savedSection->setVisible(!m_model->isNew());
    form->addWidget(m_savedSection);
    form->addStretch(1);

    // Every control writes into the working copy.
    connect(m_name, &FormInput::textEdited, this, [this](const QString &t) { edit([t](auto &ch) { ch.name = t; }); });
    // A provider change goes to the model's changeProvider rather than edit, so the model applies
    // it.
    connect(m_provider, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { m_model->changeProvider(v.toString()); });
    connect(m_address, &FormInput::textEdited, this,
            [this](const QString &t) { edit([t](auto &ch) { ch.baseUrl = t; }); });
    connect(m_key, &FormSecureInput::textChanged, this, [this](const QString &t) {
        // textChanged may also come from render's own setText; the comparison keeps an equal key
        // from being written again.
        if (t != m_model->channel().apiKey)
            edit([t](auto &ch) { ch.apiKey = t; });
    });
    connect(m_models[0], &FormInput::textEdited, this,
            [this](const QString &t) { edit([t](auto &ch) { ch.defaultModel = t; }); });
    connect(m_models[1], &FormInput::textEdited, this,
            [this](const QString &t) { edit([t](auto &ch) { ch.visionModel = t; }); });
    connect(m_models[2], &FormInput::textEdited, this,
            [this](const QString &t) { edit([t](auto &ch) { ch.imageModel = t; }); });
    connect(m_size, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { edit([s = v.toString()](auto &ch) { ch.imageSize = s; }); });
    // render sets a switch only when it differs from the model, so the toggled this causes writes
    // back the value the model already has.
    connect(m_enabled, &QAbstractButton::toggled, this, [this](bool on) { edit([on](auto &ch) { ch.enabled = on; }); });
    connect(m_defaultChat, &QAbstractButton::toggled, this,
            [this](bool on) { edit([on](auto &ch) { ch.isDefaultChat = on; }); });
    connect(m_defaultMaterial, &QAbstractButton::toggled, this,
            [this](bool on) { edit([on](auto &ch) { ch.isDefaultMaterial = on; }); });

    // Every model change redraws the whole sheet from the model.
    connect(m_model, &AIChannelEditModel::changed, this, &AIChannelEditView::render);
    connect(m_model, &AIChannelEditModel::alertRaised, this, &AIChannelEditView::presentAlert);
    connect(m_model, &AIChannelEditModel::closeRequested, this, &AIChannelEditView::closePage);

    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works only while focus is in this view or one of its children.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] { closePage(); });
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // Ctrl+S obeys the button's state: it does nothing while saving hides the button or while
        // saveEnabled is false.
        if (m_save->isVisible() && m_save->isEnabled())
            m_save->click();
    });
    // The first render fills what the model computes, such as the provider hint, the fetch title
    // and the button states.
    render();
}

void AIChannelEditView::edit(const std::function<void(API::AIChannel &)> &change)
{
    // The copy is changed whole and handed back, so setChannel always gets a complete channel with
    // one field changed.
    API::AIChannel c = m_model->channel();
    change(c);
    m_model->setChannel(c);
}

void AIChannelEditView::render()
{
    const API::AIChannel &c = m_model->channel();
    // Only values the user did not just type are written back.
    if (m_name->text() != c.name)
        m_name->setText(c.name);
    if (m_provider->selection().toString() != c.providerType)
        m_provider->setSelection(c.providerType);
    m_first->setFooter(m_model->provider().hint);
    // Rewriting the address also moves the view to its start, unless the field has focus.
    if (m_address->text() != c.baseUrl) {
        m_address->setText(c.baseUrl);
        showAddressStart();
    }
    if (m_key->text() != c.apiKey)
        m_key->setText(c.apiKey);
    const QString models[3] = {c.defaultModel, c.visionModel, c.imageModel};
    // The model menus appear only once the model holds fetched names.
    const bool fetched = !m_model->models().isEmpty();
    for (int i = 0; i < 3; ++i) {
        if (m_models[i]->text() != models[i])
            m_models[i]->setText(models[i]);
        m_menus[i]->setVisible(fetched);
    }
    if (m_size->selection().toString() != c.imageSize)
        m_size->setSelection(c.imageSize);
    // The size choice matters only for image generation: imageModel "" hides the row, any name
    // shows it.
    m_modelSection->setRowVisible(m_sizeRow, !c.imageModel.isEmpty());
    m_fetch->setText(m_model->fetchTitle());
    m_fetch->setEnabled(m_model->fetchEnabled());
    m_fetchSpinner->setVisible(m_model->isFetching());
    if (m_enabled->isChecked() != c.enabled)
        m_enabled->setChecked(c.enabled);
    if (m_defaultChat->isChecked() != c.isDefaultChat)
        m_defaultChat->setChecked(c.isDefaultChat);
    if (m_defaultMaterial->isChecked() != c.isDefaultMaterial)
        m_defaultMaterial->setChecked(c.isDefaultMaterial);
    m_test->setEnabled(!m_model->isTesting());
    m_testSpinner->setVisible(m_model->isTesting());
    // Save and its spinner swap places while the model is saving.
    m_save->setVisible(!m_model->isSaving());
    m_saveSpinner->setVisible(m_model->isSaving());
    m_save->setEnabled(m_model->saveEnabled());
}

void AIChannelEditView::showAddressStart()
{
    // An address longer than the field reads from its scheme while the user
    // is elsewhere (a set text would otherwise show its end).
    if (!m_address->lineEdit()->hasFocus())
        m_address->lineEdit()->setCursorPosition(0);
}

void AIChannelEditView::presentAlert()
{
    const std::optional<ResultAlert> alert = m_model->alert();
    // alertRaised without a pending alert shows nothing.
    if (!alert)
        return;
    if (m_alertBox)
        m_alertBox->done(0);
    QPointer<AIChannelEditModel> model(m_model);
    const QUuid id = alert->id;
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [model, id] {
        // The alert is cleared only if the model still exists and still holds this alert's id, so
        // closing an older box cannot clear a newer alert.
        if (model && model->alert() && model->alert()->id == id)
            model->clearAlert();
    });
}

FormConfirmBox *AIChannelEditView::confirmDelete()
{
    QPointer<AIChannelEditModel> model(m_model);
    // The QPointer makes a confirmation that arrives after the model is gone do nothing.
    return ConfirmDialog::present(this, u"删除这个通道？"_s,
                                  u"「"_s + m_model->channel().name + u"」删除后无法恢复。"_s, u"删除"_s, [model] {
                                      if (model)
                                          model->remove();
                                  });
}

void AIChannelEditView::closePage()
{
    // Inside a page the page's close action runs; otherwise the view just hides.
    if (const PageContext::Action pageClose = PageContext::pageClose(this))
        pageClose();
    else
        hide();
}
