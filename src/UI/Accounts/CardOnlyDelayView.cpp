/*
 * Builds the card-only delay form from three parts: a summary of the current setting, six preset
 * cards split across two rows of three, and a free hours field. All of them drive a
 * CardOnlyDelayModel seeded with the account's current hours. Picking a card or typing hours goes
 * to the model. When the model emits saved, the callback receives the saved hours and the page
 * pops through its own back button.
 */
#include "UI/Accounts/CardOnlyDelayView.h"

#include "Features/Accounts/CardOnlyDelayModel.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRow.h"

#include <QAbstractButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CardOnlyDelayView::CardOnlyDelayView(const QString &accountId, int hours, std::function<void(int)> onSaved,
                                     QWidget *parent)
    : SettingsFormPage(u"只发卡券延迟"_s, parent)
    , m_model(new CardOnlyDelayModel(accountId, hours, this))
    , m_onSaved(std::move(onSaved))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(700, 440);
    // Seeded by the detail page: nothing to load, so no failed row.
    attach(m_model);

    m_summary = new FormInfoRow(u"当前设置"_s, m_model->summary());
    addRow(m_summary);

    auto *column = new QWidget;
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    const auto presets = CardOnlyDelayModel::presets();
    // Row 0 takes presets 0–2 and row 1 takes presets 3–5, so presets() must supply at least six
    // pairs. In each pair, the second member becomes the card's value and the first becomes its
    // label.
    for (int line = 0; line < 2; ++line) {
        QList<FormCards::Option> options;
        for (int i = line * 3; i < line * 3 + 3; ++i)
            options.append({presets.at(i).second, presets.at(i).first, QString()});
        auto *cards = new FormCards(options, m_model->hours(), 110);
        // Every card row feeds the same choose() call, whichever row the click came from.
        connect(cards, &FormCards::selectionChanged, m_model,
                [this](const QVariant &value) { m_model->choose(value.toInt()); });
        stack->addWidget(cards, 0, Qt::AlignLeft);
        m_cards.append(cards);
    }
    addRow(new FormRow(u"快捷选择"_s, false, {}, column));

    m_custom = new FormInput(u"0–720"_s, {}, std::nullopt, u"小时"_s, 200);
    addRow(new FormRow(u"自定义"_s, false,
                     u"0–720 小时；仅在开启「只发卡券」时生效：发送卡券后不会立即确认发货，到达延迟时间后系统自动在闲鱼执行无物流发货。退款中、已关闭的订单不会自动发货"_s,
                     m_custom));
    connect(m_custom, &FormInput::textEdited, m_model, &CardOnlyDelayModel::setCustom);

    connect(m_model, &CardOnlyDelayModel::saved, this, [this](int saved) {
        // The callback is optional. An empty std::function is skipped, and the page still pops.
        if (m_onSaved)
            m_onSaved(saved);
        // Pops the page the way its back button does.
        backButton()->click();
    });
    refresh();
}

void CardOnlyDelayView::render()
{
    m_summary->box()->setPath(m_model->summary());
    // Both rows receive the same hours, because a given preset lives in only one of them.
    for (FormCards *cards : std::as_const(m_cards))
        cards->setSelection(m_model->hours());
    // The text is written only when it differs, so typing in the field is not overwritten
    // mid-edit.
    if (m_custom->text() != m_model->custom())
        m_custom->setText(m_model->custom());
}
