/*
 * Builds the card for the rule at m_index: its title, the enable toggle and a details column that
 * render shows only while the rule is enabled. The column holds the reason, the kind's own
 * settings, the excluded-items button and the close and continue-card toggles. Every control
 * writes straight to the model with the rule's index. The block re-renders when the model reports
 * a change to that same index, copying values back only where they differ. openPicker opens the
 * excluded-items sheet, one at a time.
 */
#include "UI/Accounts/RuleBlock.h"

#include "Features/Accounts/DeliveryBlockRulesModel.h"
#include "UI/Look/Hairline.h"
#include "UI/Accounts/ExcludedItemsView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSectionTitle.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Look/PlainText.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QVBoxLayout *column(QWidget *w, int spacing)
{
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // No margins, and children are packed at the top left at their natural sizes rather than
    // stretched.
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return layout;
}

} // namespace

RuleBlock::RuleBlock(DeliveryBlockRulesModel *model, int index, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_index(index)
{
    // QList::value gives a default BlockRule when the index is out of range, so a bad index builds
    // an empty card instead of reading past the list.
    const BlockRule rule = m_model->rules().value(m_index);
    // Each block's object name carries its rule code, so a given rule's card can be found by name.
    setObjectName(u"rule-"_s + rule.code);
    QVBoxLayout *stack = column(this, 16);

    stack->addWidget(new FormSectionTitle(rule.name, this));
    auto *toggle = new FormToggleRow(u"启用"_s, rule.name, rule.desc, rule.enabled, 480, this);
    m_enabled = toggle->switchRow();
    // Only the model is written here; the switch state and the details' visibility are set again
    // in render.
    connect(m_enabled, &FormSwitchRow::toggled, this, [this](bool on) { m_model->setEnabled(m_index, on); });
    stack->addWidget(toggle);

    m_details = new QWidget(this);
    QVBoxLayout *details = column(m_details, 16);

    m_reason = new FormTextArea(u"命中时发送给买家的消息（可选）"_s, rule.reason, DeliveryBlockRulesModel::kReasonLimit,
                              90, 480, false);
    connect(m_reason, &FormTextArea::textChanged, this,
            [this](const QString &text) { m_model->setReason(m_index, text); });
    details->addWidget(new FormRow(u"禁止发货原因"_s, false, u"命中时发送给买家的消息；留空则不发送"_s, m_reason));

    if (QWidget *own = buildOwnSettings(m_details))
        details->addWidget(own);

    m_excludedButton = new FormButton(DeliveryBlockRulesModel::excludedButtonTitle(rule), FormButton::Look::Plain,
                                    [this] { openPicker(); });
    // The wrapper column keeps the button at its own width on the left, instead of letting it fill
    // the row.
    auto *excludedHolder = new QWidget;
    QVBoxLayout *excludedColumn = column(excludedHolder, 0);
    excludedColumn->addWidget(m_excludedButton, 0, Qt::AlignLeft);
    details->addWidget(new FormRow(u"排除商品"_s, false, u"命中后跳过本规则的商品"_s, excludedHolder));

    auto *closeRow = new FormToggleRow(u"关闭订单"_s, u"命中后主动关闭订单"_s, QString(), rule.autoClose, 480);
    m_autoClose = closeRow->switchRow();
    connect(m_autoClose, &FormSwitchRow::toggled, this, [this](bool on) { m_model->setAutoClose(m_index, on); });
    details->addWidget(closeRow);

    m_onlyCardRow = new FormToggleRow(u"继续发卡"_s, u"关闭订单后继续发送卡券"_s, u"仅自有卡券生效，对接卡券自动跳过"_s,
                                    rule.onlyCard, 480);
    m_onlyCard = m_onlyCardRow->switchRow();
    connect(m_onlyCard, &FormSwitchRow::toggled, this, [this](bool on) { m_model->setOnlyCard(m_index, on); });
    // render shows this row only while auto-close is on.
    details->addWidget(m_onlyCardRow);

    stack->addWidget(m_details);
    stack->addWidget(new Hairline(Qt::Horizontal, this));

    // Every block hears each ruleChanged, but only the one whose index matches re-renders.
    connect(m_model, &DeliveryBlockRulesModel::ruleChanged, this, [this](int i) {
        if (i == m_index)
            render();
    });
    render();
}

QWidget *RuleBlock::buildOwnSettings(QWidget *parent)
{
    const BlockRule rule = m_model->rules().value(m_index);
    const DeliveryBlockRulesModel::Kind kind = DeliveryBlockRulesModel::kind(rule.code);
    // Rules of kind Other have no own settings, and the constructor skips the null result.
    if (kind == DeliveryBlockRulesModel::Kind::Other)
        return nullptr;
    auto *box = new QWidget(parent);
    QVBoxLayout *rows = column(box, 16);
    // CreditZero gets only the threshold (0 up to kThresholdMax) and returns before the scope row,
    // so it has no scope choice.
    if (kind == DeliveryBlockRulesModel::Kind::CreditZero) {
        m_threshold = new FormIntInput(rule.threshold(), 0, DeliveryBlockRulesModel::kThresholdMax, u"个"_s, 200);
        connect(m_threshold, &FormIntInput::valueChanged, this,
                [this](qint64 v) { m_model->setThreshold(m_index, v); });
        rows->addWidget(new FormRow(u"评价数阈值"_s, false, u"买家评价数 ≤ 此值时拦截"_s, m_threshold));
        return box;
    }
    if (kind == DeliveryBlockRulesModel::Kind::Unconfirmed) {
        // Unconfirmed gets a minimum count starting at 1, then falls through to the scope row,
        // which every other remaining kind also gets alone.
        m_minCount = new FormIntInput(rule.minCount(), 1, DeliveryBlockRulesModel::kMinCountMax, u"单"_s, 200);
        connect(m_minCount, &FormIntInput::valueChanged, this, [this](qint64 v) { m_model->setMinCount(m_index, v); });
        rows->addWidget(new FormRow(u"订单数阈值"_s, false, u"未确认收货订单数 ≥ 此值时拦截"_s, m_minCount));
    }
    // The scope row: the whole account (or every account of the user) or the
    // same item only.
    m_scope = new FormCards({{false, DeliveryBlockRulesModel::scopeAllTitle(rule.code), QString()},
                           {true, u"仅同商品"_s, QString()}},
                          rule.sameItemOnly(), 150);
    connect(m_scope, &FormCards::selectionChanged, this,
            [this](const QVariant &v) { m_model->setSameItemOnly(m_index, v.toBool()); });
    // The hint text depends on the current choice, so render rewrites it whenever the scope
    // changes.
    m_scopeRow = new FormRow(u"判断范围"_s, false, DeliveryBlockRulesModel::scopeHint(rule.code, rule.sameItemOnly()),
                           m_scope);
    rows->addWidget(m_scopeRow);
    return box;
}

void RuleBlock::render()
{
    const BlockRule rule = m_model->rules().value(m_index);
    if (m_enabled->isOn() != rule.enabled)
        m_enabled->setOn(rule.enabled);
    // Hiding the details keeps their values, so turning the rule back on shows them unchanged.
    m_details->setVisible(rule.enabled);
    if (m_reason->text() != rule.reason)
        m_reason->setText(rule.reason);
    // The threshold, count and scope widgets exist only for their kinds, so each one is
    // null-checked.
    if (m_threshold && m_threshold->value() != rule.threshold())
        m_threshold->setValue(rule.threshold());
    if (m_minCount && m_minCount->value() != rule.minCount())
        m_minCount->setValue(rule.minCount());
    if (m_scope) {
        m_scope->setSelection(rule.sameItemOnly());
        m_scopeRow->hint()->setText(DeliveryBlockRulesModel::scopeHint(rule.code, rule.sameItemOnly()));
    }
    // The title is rebuilt from the rule on each render, so it follows changes to the exclusions;
    // updateGeometry lets the layout give the new text its width.
    m_excludedButton->setText(PlainText::buttonText(DeliveryBlockRulesModel::excludedButtonTitle(rule)));
    m_excludedButton->updateGeometry();
    if (m_autoClose->isOn() != rule.autoClose)
        m_autoClose->setOn(rule.autoClose);
    m_onlyCardRow->setVisible(rule.autoClose);
    if (m_onlyCard->isOn() != rule.onlyCard)
        m_onlyCard->setOn(rule.onlyCard);
}

void RuleBlock::openPicker()
{
    // The QPointer clears itself when the picker is destroyed: a click while the sheet is open
    // does nothing, and a click after it closes opens a new one.
    if (m_picker)
        return;
    const BlockRule rule = m_model->rules().value(m_index);
    // The picker starts from the model's item list and the rule's current exclusions, and each
    // change of selection is written to the model at once.
    auto *picker = new ExcludedItemsView(rule.name, m_model->items(), rule.excluded);
    connect(picker, &ExcludedItemsView::selectedChanged, this,
            [this](const QStringList &ids) { m_model->setExcluded(m_index, ids); });
    SheetFrame *sheet = SheetFrame::present(this, picker);
    sheet->setMinimumSize(520, 560);
    m_picker = picker;
}
