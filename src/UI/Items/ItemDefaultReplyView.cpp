/*
 * Builds the item's default-reply sheet around an ItemReplyModel. Two switches and a text area
 * each change one field of the model's reply. render writes the reply back only where a control
 * differs, and shows the model's hint for the reply type under the text. The delete row asks for
 * confirmation before calling deleteReply. The model's closeRequested closes the page.
 */
#include "UI/Items/ItemDefaultReplyView.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageContext.h"

#include <QMessageBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The sheet is 620 wide: the fields fit beside the labels.
constexpr int kReplyFieldWidth = 400;

} // namespace

ItemDefaultReplyView::ItemDefaultReplyView(const ShopItem &item, ItemReplyModel::SavedAction onSaved,
                                           QWidget *parent)
    : SettingsFormPage(u"商品默认回复"_s, parent)
    , m_model(new ItemReplyModel(item, std::move(onSaved), this))
{
    setObjectName(u"ItemDefaultReplyView"_s);
    setSaveTitle(u"保存"_s);
    attach(m_model);

    m_enabled = new FormSwitchRow(u"启用"_s, {}, false, kReplyFieldWidth);
    m_once = new FormSwitchRow(u"每个买家只回复一次"_s, {}, false, kReplyFieldWidth);
    addRow(new FormRow(u"开关"_s, m_enabled));
    addRow(new FormRow(u"频率"_s, m_once));

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(6);
    m_content = new FormTextArea(u"买家咨询这个商品时自动回复的内容"_s, {}, std::nullopt, 150, kReplyFieldWidth);
    contentColumn->addWidget(m_content);
    m_hint = new FormText(QString(), 12, [](const QPalette &pal) { return FormStyle::secondary(pal); }, content);
    m_hint->setObjectName(u"itemReplyHint"_s);
    m_hint->setFixedWidth(kReplyFieldWidth);
    contentColumn->addWidget(m_hint);
    addRow(new FormRow(u"回复内容"_s, content));

    // The confirmation's callback holds a QPointer, so an answer given after the model is gone
    // does nothing.
    m_delete = new FormButton(u"删除这条配置"_s, FormButton::Look::Plain, [this] {
        const QPointer<ItemReplyModel> model(m_model);
        m_confirm = ConfirmDialog::present(this, u"删除这个商品的默认回复配置？"_s, QString(), u"删除"_s, [model] {
            if (model)
                model->deleteReply();
        });
    });
    m_delete->setDanger(true);
    m_delete->setObjectName(u"itemReplyDelete"_s);
    m_deleteRow = new FormRow(QString(), m_delete);
    addRow(m_deleteRow);
    // An item without a reply of its own ("未配置") has nothing to delete.
    m_deleteRow->setVisible(m_model->item().hasDefaultReply);

    // Each control copies the whole current reply, changes its own field and sets it back, so the
    // fields it does not touch, such as the type, stay as loaded.
    const auto edit = [this](auto change) {
        API::ItemReply reply = m_model->reply();
        change(reply);
        m_model->setReply(reply);
    };
    connect(m_enabled, &FormSwitchRow::toggled, this, [edit](bool on) { edit([on](auto &r) { r.enabled = on; }); });
    connect(m_once, &FormSwitchRow::toggled, this, [edit](bool on) { edit([on](auto &r) { r.once = on; }); });
    connect(m_content, &FormTextArea::textChanged, this, [edit](const QString &text) {
        edit([text](auto &r) { r.content = text; });
    });
    // When no close action is found for the page, the request is simply ignored.
    connect(m_model, &ItemReplyModel::closeRequested, this, [this] {
        if (const PageContext::Action close = PageContext::pageClose(this))
            close();
    });
    addFields({m_enabled, m_once, m_content});
    refresh();
}

void ItemDefaultReplyView::render()
{
    const API::ItemReply reply = m_model->reply();
    // Setting each control only on a difference keeps render from feeding values the model already
    // holds back into it.
    if (m_enabled->isOn() != reply.enabled)
        m_enabled->setOn(reply.enabled);
    if (m_once->isOn() != reply.once)
        m_once->setOn(reply.once);
    if (m_content->text() != reply.content)
        m_content->setText(reply.content);
    const QString hint = ItemReplyModel::typeHint(reply.type);
    m_hint->setText(hint);
    // An empty hint hides the label, so reply types without a note take no room.
    m_hint->setVisible(!hint.isEmpty());
    // Delete stays disabled while the model is still loading.
    m_delete->setEnabled(!m_model->isLoading());
}

#include "moc_ItemDefaultReplyView.cpp"
