/*
 * Lays out the delivery-block rules page as a notice, a host column of rule cards and an
 * empty-state line, all added as form rows. Whenever the model emits rulesReset, rebuildRules
 * drops every card and builds one RuleBlock per rule index. render, run through the page's
 * refresh, then shows the column only when cards exist, and shows the empty line only once the
 * model has loaded and reports showsEmpty.
 */
#include "UI/Accounts/DeliveryBlockRulesView.h"

#include "Features/Accounts/DeliveryBlockRulesModel.h"
#include "UI/Accounts/RuleBlock.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormNotice.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormText.h"

#include <QColor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DeliveryBlockRulesView::DeliveryBlockRulesView(const QString &accountId, const QString &accountName, QWidget *parent)
    : SettingsFormPage(u"禁止发货设置"_s, parent)
    , m_model(new DeliveryBlockRulesModel(accountId, accountName, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(720, 520);

    // "好" on "已保存" goes back to the account.
    attach(m_model, {.closeOnSaved = true});

    m_notice = new FormNotice(m_model->notice(), u"info.circle"_s, QColor(0xFF, 0x95, 0x00), 480);
    addRow(m_notice);

    m_rulesHost = new QWidget;
    m_rulesLayout = new QVBoxLayout(m_rulesHost);
    m_rulesLayout->setContentsMargins(0, 0, 0, 0);
    m_rulesLayout->setSpacing(20);
    addRow(m_rulesHost);

    m_empty = new FormText(u"暂无可用规则"_s, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); });
    m_empty->setWrap(false);
    addRow(m_empty);

    connect(m_model, &DeliveryBlockRulesModel::rulesReset, this, &DeliveryBlockRulesView::rebuildRules);
    refresh();
}

void DeliveryBlockRulesView::rebuildRules()
{
    // Each old card is taken out of the layout and hidden at once, but freed only through
    // deleteLater, so a card still on the call stack when the reset arrives is not destroyed under
    // it.
    for (RuleBlock *block : std::as_const(m_blocks)) {
        m_rulesLayout->removeWidget(block);
        block->hide();
        block->deleteLater();
    }
    m_blocks.clear();
    for (int i = 0; i < m_model->rules().size(); ++i) {
        // A card knows its rule only by index into the model's list, and indices only hold for the
        // list they were built from, so every reset rebuilds all cards rather than patching them.
        auto *block = new RuleBlock(m_model, i, m_rulesHost);
        m_rulesLayout->addWidget(block, 0, Qt::AlignLeft);
        m_blocks.append(block);
        // Tab runs through the cards in order, then to the page's buttons.
        QWidget::setTabOrder(block, cancelButton());
    }
    // Closes the chain so Tab goes from 取消 to 保存 even when no card was built.
    QWidget::setTabOrder(cancelButton(), saveButton());
}

void DeliveryBlockRulesView::render()
{
    // Until the load finishes the empty text stays hidden, so "暂无可用规则" does not flash while the
    // rules are still on their way.
    m_empty->setVisible(m_model->showsEmpty() && m_model->isLoaded());
    m_rulesHost->setVisible(!m_blocks.isEmpty());
}
