#include "UI/Accounts/DeliveryBlockRulesView.h"

#include "Features/Accounts/DeliveryBlockRulesModel.h"
#include "UI/Accounts/AccountLoadFailedRow.h"
#include "UI/Accounts/MacRuleBlock.h"
#include "UI/Form/MFButton.h"
#include "UI/Form/MFNotice.h"
#include "UI/Look/MFStyle.h"
#include "UI/Form/MFText.h"
#include "UI/Look/ResultAlertBox.h"

#include <QAbstractButton>
#include <QColor>
#include <QMessageBox>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DeliveryBlockRulesView::DeliveryBlockRulesView(const QString &accountId, const QString &accountName, QWidget *parent)
    : MFFormPage(u"禁止发货设置"_s, parent)
    , m_model(new DeliveryBlockRulesModel(accountId, accountName, this))
{
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(720, 520);

    m_failed = new AccountLoadFailedRow;
    connect(m_failed, &AccountLoadFailedRow::retryRequested, this, [this] { m_model->load(); });
    addRow(m_failed);

    m_notice = new MFNotice(m_model->notice(), u"info.circle"_s, QColor(0xFF, 0x95, 0x00), 480);
    addRow(m_notice);

    m_rulesHost = new QWidget;
    m_rulesLayout = new QVBoxLayout(m_rulesHost);
    m_rulesLayout->setContentsMargins(0, 0, 0, 0);
    m_rulesLayout->setSpacing(20);
    addRow(m_rulesHost);

    m_empty = new MFText(u"暂无可用规则"_s, 13, [](const QPalette &pal) { return MFStyle::secondary(pal); });
    m_empty->setWrap(false);
    addRow(m_empty);

    setOnSave([this] { m_model->save(); });
    connect(m_model, &AccountSettingsPageModel::changed, this, &DeliveryBlockRulesView::render);
    connect(m_model, &DeliveryBlockRulesModel::rulesReset, this, &DeliveryBlockRulesView::rebuildRules);
    connect(m_model, &AccountSettingsPageModel::alertRaised, this, &DeliveryBlockRulesView::showAlert);
    render();
}

void DeliveryBlockRulesView::showEvent(QShowEvent *e)
{
    MFFormPage::showEvent(e);
    if (m_started)
        return;
    m_started = true;
    m_model->load();
}

void DeliveryBlockRulesView::rebuildRules()
{
    for (MacRuleBlock *block : std::as_const(m_blocks)) {
        m_rulesLayout->removeWidget(block);
        block->hide();
        block->deleteLater();
    }
    m_blocks.clear();
    for (int i = 0; i < m_model->rules().size(); ++i) {
        auto *block = new MacRuleBlock(m_model, i, m_rulesHost);
        m_rulesLayout->addWidget(block, 0, Qt::AlignLeft);
        m_blocks.append(block);
        // Tab runs through the cards in order, then to the page's buttons.
        QWidget::setTabOrder(block, cancelButton());
    }
    QWidget::setTabOrder(cancelButton(), saveButton());
}

void DeliveryBlockRulesView::render()
{
    m_failed->follow(m_model);
    m_empty->setVisible(m_model->showsEmpty() && m_model->isLoaded());
    m_rulesHost->setVisible(!m_blocks.isEmpty());
    setSaving(m_model->isSaving());
    setSaveDisabled(!m_model->isLoaded());
}

void DeliveryBlockRulesView::showAlert()
{
    const std::optional<AccountSettingsPageModel::Alert> alert = m_model->alert();
    if (!alert)
        return;
    if (m_alertBox)
        m_alertBox->close();
    QPointer<DeliveryBlockRulesModel> model(m_model);
    const bool saved = alert->outcome == ResultAlert::Outcome::Saved;
    QPointer<DeliveryBlockRulesView> self(this);
    m_alertBox = ResultAlertBox::present(
                         *alert, this,
                         [self, saved] {
                             // After a save the page goes back to the account.
                             if (saved && self)
                                 self->backButton()->click();
                         },
                         [model, shown = *alert] {
                             // A newer alert may stand in the model by now.
                             if (model && model->alert() == shown)
                                 model->clearAlert();
                         });
}
