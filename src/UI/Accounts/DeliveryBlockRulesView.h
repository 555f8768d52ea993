#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QList>
#include <QString>

class DeliveryBlockRulesModel;
class FormNotice;
class FormText;
class RuleBlock;
class QVBoxLayout;

// "禁止发货设置": the delivery-block rules of one account, one card per rule in
// the server's order, saved whole. Pushed from the account detail page with
// the account's id and display name; the rules and the account's items load
// when the page is first shown. Save stays off until a rule list has loaded.
class DeliveryBlockRulesView : public SettingsFormPage
{
    Q_OBJECT

public:
    DeliveryBlockRulesView(const QString &accountId, const QString &accountName, QWidget *parent = nullptr);

    DeliveryBlockRulesModel *model() const { return m_model; }
    FormNotice *notice() const { return m_notice; }
    FormText *emptyText() const { return m_empty; }
    QList<RuleBlock *> ruleBlocks() const { return m_blocks; }

    QSize sizeHint() const override { return QSize(780, 680); }

private:
    void rebuildRules();
    void render() override;

    DeliveryBlockRulesModel *m_model;
    FormNotice *m_notice;
    QWidget *m_rulesHost;
    QVBoxLayout *m_rulesLayout;
    FormText *m_empty;
    QList<RuleBlock *> m_blocks;
};
