#pragma once

#include "UI/Form/MFFormPage.h"

#include <QList>
#include <QPointer>
#include <QString>

class AccountLoadFailedRow;
class DeliveryBlockRulesModel;
class MFNotice;
class MFText;
class MacRuleBlock;
class QMessageBox;
class QVBoxLayout;

// "禁止发货设置": the delivery-block rules of one account, one card per rule in
// the server's order, saved whole. Pushed from the account detail page with
// the account's id and display name; the rules and the account's items load
// when the page is first shown. Save stays off until a rule list has loaded.
class DeliveryBlockRulesView : public MFFormPage
{
    Q_OBJECT

public:
    DeliveryBlockRulesView(const QString &accountId, const QString &accountName, QWidget *parent = nullptr);

    DeliveryBlockRulesModel *model() const { return m_model; }
    MFNotice *notice() const { return m_notice; }
    MFText *emptyText() const { return m_empty; }
    AccountLoadFailedRow *loadFailedRow() const { return m_failed; }
    QList<MacRuleBlock *> ruleBlocks() const { return m_blocks; }
    // The alert on screen, while one is open.
    QMessageBox *alertBox() const { return m_alertBox; }

    QSize sizeHint() const override { return QSize(780, 680); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void rebuildRules();
    void render();
    void showAlert();

    DeliveryBlockRulesModel *m_model;
    AccountLoadFailedRow *m_failed;
    MFNotice *m_notice;
    QWidget *m_rulesHost;
    QVBoxLayout *m_rulesLayout;
    MFText *m_empty;
    QList<MacRuleBlock *> m_blocks;
    QPointer<QMessageBox> m_alertBox;
    bool m_started = false;
};
