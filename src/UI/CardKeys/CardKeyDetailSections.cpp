/*
 * Builds the two panels that sit under the card-key detail tabs and shows only one at a time
 * through setTab. The constructor creates every widget once. render then re-reads the model's card
 * on each changed signal: it refills the key/value grids and shows or hides rows, sections and
 * buttons. Channel choice and the note go straight to the model. Kick, product picking and form
 * editing go out through the owner's Hooks, and each hook is checked for being set before it is
 * called.
 */
#include "UI/CardKeys/CardKeyDetailSections.h"

#include "Features/CardKeys/CardKeyDetailModel.h"
#include "Features/CardKeys/CardKeyDetailText.h"
#include "Models/NamedColor.h"
#include "UI/CardKeys/CardKeyKVGrid.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormButtonFace.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormText.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/Tag.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds a 12-point hint line in the tertiary palette colour, used for the explanatory notes under
// a section.
FormText *detailHint(const QString &text, QWidget *parent)
{
    auto *hint = new FormText(text, 12, [](const QPalette &pal) { return FormStyle::tertiary(pal); }, parent);
    return hint;
}

// Installs a borderless horizontal layout with 10 px spacing on host, so every label-plus-buttons
// row in the panels is spaced the same way.
QHBoxLayout *detailLine(QWidget *host)
{
    auto *line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    return line;
}

} // namespace

CardKeyDetailSections::CardKeyDetailSections(CardKeyDetailModel *model, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_hooks(std::move(hooks))
{
    // The 20/16/20/20 margins frame both tab panels, since both are added to this one column.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(0);

    // Tab 0.
    m_infoTab = new QWidget(this);
    auto *info = new QVBoxLayout(m_infoTab);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(14);
    // The usage grid is kept as a member because render replaces its lines on every model change.
    m_usage = new CardKeyKVGrid(m_infoTab);
    info->addWidget(section(u"使用情况"_s, m_usage, true, m_infoTab));

    auto *vpnBody = new QWidget(m_infoTab);
    auto *vpnColumn = new QVBoxLayout(vpnBody);
    vpnColumn->setContentsMargins(0, 0, 0, 0);
    vpnColumn->setSpacing(10);
    m_vpn = new CardKeyKVGrid(vpnBody);
    vpnColumn->addWidget(m_vpn);
    // The click only forwards to the owner's kick hook; if that hook is empty the button does
    // nothing.
    m_kick = new FormButton(u"踢下线"_s, FormButton::Look::Danger, [this] {
        if (m_hooks.kick)
            m_hooks.kick();
    }, vpnBody);
    m_kick->setObjectName(u"kickButton"_s);
    vpnColumn->addWidget(m_kick, 0, Qt::AlignLeft);
    // The whole VPN section is kept, not just its grid, so render can hide the heading, grid, kick
    // button and divider together when the key has no VPN state.
    m_vpnSection = section(u"VPN 连接"_s, vpnBody, true, m_infoTab);
    info->addWidget(m_vpnSection);

    auto *productBody = new QWidget(m_infoTab);
    auto *productColumn = new QVBoxLayout(productBody);
    productColumn->setContentsMargins(0, 0, 0, 0);
    productColumn->setSpacing(10);
    m_channelRow = new QWidget(productBody);
    QHBoxLayout *channelLine = detailLine(m_channelRow);
    m_channel = new CardKeyKVGrid(m_channelRow);
    channelLine->addWidget(m_channel, 1, Qt::AlignVCenter);
    auto *channelFace = new FormButtonFace(u"切换…"_s);
    // The menu starts with no items; its entries come from the provider below, so the list is
    // never built ahead of time.
    m_channelMenu = new FormMenu({}, 220, Qt::BottomEdge, channelFace, m_channelRow);
    m_channelMenu->setObjectName(u"channelMenu"_s);
    // Rebuilds the channel list from the model each time the provider runs and checks the entry
    // whose id equals the card's current channelId. Each action captures its channel by value, so
    // a later change to the model's list does not alter what chooseChannel receives.
    m_channelMenu->setItemsProvider([this] {
        QList<FormMenuItem> items;
        for (const CardKeyChannel &channel : m_model->channels()) {
            items.append(FormMenuItem::action(
                channel.name, [this, channel] { m_model->chooseChannel(channel); },
                {.checked = channel.id == m_model->card().channelId}));
        }
        return items;
    });
    channelLine->addWidget(m_channelMenu);
    productColumn->addWidget(m_channelRow);

    auto *productRow = new QWidget(productBody);
    QHBoxLayout *productLine = detailLine(productRow);
    m_product = new CardKeyKVGrid(productRow);
    productLine->addWidget(m_product, 1, Qt::AlignVCenter);
    // The pending tag's visibility follows card.productPending in render.
    m_pendingTag = new Tag(u"买家待选择"_s, NamedColor::orange(), productRow);
    productLine->addWidget(m_pendingTag);
    // The main-product and extra-product buttons share the one pickProduct hook and differ only in
    // the mode they pass.
    m_productButton = new FormButton(u"更换…"_s, FormButton::Look::Plain, [this] {
        if (m_hooks.pickProduct)
            m_hooks.pickProduct(CardProductPickMode::main);
    }, productRow);
    m_productButton->setObjectName(u"productButton"_s);
    productLine->addWidget(m_productButton);
    productColumn->addWidget(productRow);

    auto *extraRow = new QWidget(productBody);
    QHBoxLayout *extraLine = detailLine(extraRow);
    m_extra = new CardKeyKVGrid(extraRow);
    extraLine->addWidget(m_extra, 1, Qt::AlignVCenter);
    m_extraButton = new FormButton(u"设置…"_s, FormButton::Look::Plain, [this] {
        if (m_hooks.pickProduct)
            m_hooks.pickProduct(CardProductPickMode::extra);
    }, extraRow);
    m_extraButton->setObjectName(u"extraButton"_s);
    extraLine->addWidget(m_extraButton);
    productColumn->addWidget(extraRow);
    productColumn->addWidget(detailHint(
        u"绑定产品决定买家看到的教程和表单；附加产品让买家在教程页可在两个产品间切换（只能切换一次）；切换通道后，正在访问中的卡密会立即改走新通道。"_s,
        productBody));
    info->addWidget(section(u"产品设置"_s, productBody, true, m_infoTab));

    auto *noteBody = new QWidget(m_infoTab);
    QHBoxLayout *noteLine = detailLine(noteBody);
    // The input is seeded from the model's note draft and capped at 80 characters; from here on
    // the model's draft is the value render keeps it in line with.
    m_note = new FormInput(u"备注（最多 80 字）"_s, model->noteDraft(), 80, QString(), 360, Qt::AlignLeft, noteBody);
    m_note->setObjectName(u"noteInput"_s);
    // Each user edit is pushed into the model draft at once, which is what lets the save button's
    // enabled state and render's comparison see the typed text.
    connect(m_note, &FormInput::textEdited, this, [this](const QString &text) { m_model->setNoteDraft(text); });
    noteLine->addWidget(m_note);
    // Saving reads the draft already stored in the model, so the click needs to pass no text.
    m_noteSave = new FormButton(u"保存"_s, FormButton::Look::Primary, [this] { m_model->saveNote(); }, noteBody);
    m_noteSave->setObjectName(u"noteSave"_s);
    noteLine->addWidget(m_noteSave);
    noteLine->addStretch(1);
    // The note is the last section of this tab, so it is built without a trailing divider.
    info->addWidget(section(u"备注"_s, noteBody, false, m_infoTab));
    column->addWidget(m_infoTab);

    // Tab 1.
    m_formTab = new QWidget(this);
    auto *formBody = new QWidget(m_formTab);
    auto *formColumn = new QVBoxLayout(formBody);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(10);
    // The loading row, the filled form and the no-form text are mutually exclusive; render decides
    // which one is visible.
    m_formLoading = new QWidget(formBody);
    QHBoxLayout *loadingLine = detailLine(m_formLoading);
    loadingLine->addWidget(new Spinner(Spinner::Size::Small, m_formLoading));
    loadingLine->addWidget(
        new FormText(u"加载表单信息…"_s, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); }, m_formLoading));
    loadingLine->addStretch(1);
    formColumn->addWidget(m_formLoading);
    m_formFilled = new QWidget(formBody);
    auto *filled = new QVBoxLayout(m_formFilled);
    filled->setContentsMargins(0, 0, 0, 0);
    filled->setSpacing(10);
    m_form = new CardKeyKVGrid(m_formFilled);
    filled->addWidget(m_form);
    m_editForm = new FormButton(u"编辑表单信息"_s, FormButton::Look::Plain, [this] {
        if (m_hooks.editForm)
            m_hooks.editForm();
    }, m_formFilled);
    m_editForm->setObjectName(u"editFormButton"_s);
    filled->addWidget(m_editForm, 0, Qt::AlignLeft);
    filled->addWidget(detailHint(u"买家兑换时填写的内容；修改后立即生效，有效期内的代理名称也会同步。"_s, m_formFilled));
    formColumn->addWidget(m_formFilled);
    m_noForm = new FormText(u"这个产品没有需要填写的表单信息"_s, 13,
                          [](const QPalette &pal) { return FormStyle::tertiary(pal); }, formBody);
    formColumn->addWidget(m_noForm);
    // The form tab gets its own layout because its single section must be parented and laid out
    // inside m_formTab, not the outer column.
    auto *formTabColumn = new QVBoxLayout(m_formTab);
    formTabColumn->setContentsMargins(0, 0, 0, 0);
    formTabColumn->addWidget(section(u"买家填写的表单"_s, formBody, false, m_formTab));
    column->addWidget(m_formTab);
    // The trailing stretch keeps the visible tab pinned to the top when it is shorter than the
    // scroll area.
    column->addStretch(1);

    // The signal is connected before the first render, and setTab(0) runs first, so the widget
    // starts on the info tab already filled from the model.
    connect(m_model, &CardKeyDetailModel::changed, this, &CardKeyDetailSections::render);
    setTab(0);
    render();
}

// Wraps content in a titled box: a 14-point demi-bold heading, the content itself, and, if divider
// is set, 4 px of space followed by a faint hairline. The content is moved under the new box, so
// it may be created under any parent beforehand.
QWidget *CardKeyDetailSections::section(const QString &title, QWidget *content, bool divider, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *heading = new FormText(title, 14, [](const QPalette &pal) { return FormStyle::primary(pal); }, box);
    heading->setWeight(QFont::DemiBold);
    column->addWidget(heading);
    content->setParent(box);
    column->addWidget(content);
    if (divider) {
        column->addSpacing(4);
        column->addWidget(new Hairline({.color = Hairline::primary(0.6 * 0.12)}, box));
    }
    return box;
}

// Only 0 and 1 select a panel; any other value is stored but hides both.
void CardKeyDetailSections::setTab(int tab)
{
    m_tab = tab;
    m_infoTab->setVisible(tab == 0);
    m_formTab->setVisible(tab == 1);
}

// Re-reads the card and rebuilds every grid's lines from scratch, so nothing from a previous card
// or state lingers.
void CardKeyDetailSections::render()
{
    const CardKey &card = m_model->card();
    using namespace CardKeyDetailText;

    QList<CardKeyKVGrid::Line> usage{{u"兑换时间"_s, redeemedText(card), u"未兑换"_s},
                                     {u"使用时间"_s, injectedText(card), u"未使用"_s}};
    // A duration of zero or less adds no line; for example, 90 minutes adds the line through
    // durationText.
    if (card.durationMinutes >= 1)
        usage.append({u"单次时长"_s, durationText(card.durationMinutes), u"-"_s});
    if (!card.redeemedBy.isEmpty())
        usage.append({u"兑换人"_s, card.redeemedBy, u"-"_s});
    m_usage->setLines(usage);

    // The VPN grid is still filled while its section is hidden, so it is current the moment a VPN
    // state appears.
    m_vpnSection->setVisible(!card.vpnState.isEmpty());
    QList<CardKeyKVGrid::Line> vpn;
    for (const Row &row : vpnRows(card))
        vpn.append({row.label, row.value, u"-"_s});
    m_vpn->setLines(vpn);
    // The kick button is shown only when the state is exactly "online"; any other non-empty state
    // leaves the section visible without it.
    m_kick->setVisible(card.vpnState == u"online");

    // With no channelId the whole channel row, including its menu, is hidden.
    m_channelRow->setVisible(!card.channelId.isEmpty());
    m_channel->setLines({{u"通道"_s, channelShown(card), u"-"_s}});
    m_channelMenu->setEnabled(m_model->channelMenuEnabled());
    m_product->setLines({{u"绑定产品"_s, mainProductShown(card), u"-"_s}});
    m_pendingTag->setVisible(card.productPending);
    m_extra->setLines({{u"附加产品"_s, extraProductShown(card), u"未设置"_s}});
    // The label switches between set and change depending on whether an extra product exists;
    // updateGeometry lets the layout account for the new text width.
    m_extraButton->setText(card.extraProductId.isEmpty() ? u"设置…"_s : u"更换…"_s); // plain-text: ok (own titles)
    m_extraButton->setEnabled(m_model->extraProductEnabled());
    m_extraButton->updateGeometry();

    // The text is written back only when it differs, so a render set off by the user's own typing
    // does not reset the input under them.
    if (m_note->text() != m_model->noteDraft())
        m_note->setText(m_model->noteDraft());
    m_noteSave->setEnabled(m_model->canSaveNote());

    // Three cases: when the form has fields, only the filled grid shows, even while loading. When
    // it is empty and loading, only the spinner row shows. When it is empty and not loading, only
    // the no-form text shows.
    const bool hasForm = !card.form.isEmpty();
    m_formLoading->setVisible(m_model->loadingForm() && !hasForm);
    m_formFilled->setVisible(hasForm);
    m_noForm->setVisible(!hasForm && !m_model->loadingForm());
    QList<CardKeyKVGrid::Line> form;
    for (const CardFormField &field : card.form)
        form.append({field.label, field.displayValue(), u"未填写"_s});
    m_form->setLines(form);
}
