#pragma once

#include "Models/Account.h"
#include "Models/Publish.h"

#include <QList>
#include <QWidget>

class FormButton;
class FormSwitch;
class Spinner;
class QAbstractButton;
class QLabel;
class QHBoxLayout;

// The card of one scheduled rule: name and run state (with a spinner while
// busy) and its switch; the mode and switch tags; six facts (accounts,
// materials, windows, total, next and last run); the last error (two lines,
// all of it after a click); "删除", "编辑" and "立即执行" ("执行中…" while
// busy, when the three are disabled; the switch stays active). The card
// sends nothing: each control only signals. The switch shows the rule's
// value; it moves when the page hands over a changed rule.
class RuleCard : public QWidget
{
    Q_OBJECT

public:
    explicit RuleCard(QWidget *parent = nullptr);

    void setRule(const ScheduledRule &rule, bool busy, const QList<Account> &accounts);
    const ScheduledRule &rule() const { return m_rule; }
    bool isBusy() const { return m_busy; }
    bool errorExpanded() const { return m_expanded; }

    // Parts, for tests.
    QLabel *nameLabel() const { return m_name; }
    QLabel *statusLabel() const { return m_status; }
    Spinner *statusSpinner() const { return m_spinner; }
    FormSwitch *enableSwitch() const { return m_switch; }
    QStringList tagTexts() const;
    // The value under a fact's label ("发布账号", "素材", ...).
    QString fact(const QString &label) const;
    QAbstractButton *errorBox() const;
    QLabel *errorLabel() const { return m_errorText; }
    // Lines of the error shown while it is collapsed.
    static constexpr int kErrorLines = 2;
    FormButton *deleteButton() const { return m_delete; }
    FormButton *editButton() const { return m_edit; }
    FormButton *runButton() const { return m_run; }
    QString fullName() const;

Q_SIGNALS:
    void toggled(bool enabled);
    void editRequested();
    void runRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitErrorText();
    void render();
    void setExpanded(bool expanded);
    void elideName();

    ScheduledRule m_rule;
    bool m_hasRule = false;
    bool m_busy = false;
    bool m_expanded = false;
    QList<Account> m_accounts;

    QLabel *m_name;
    QWidget *m_capsule;
    QLabel *m_status;
    Spinner *m_spinner;
    FormSwitch *m_switch;
    QWidget *m_tagRow;
    QHBoxLayout *m_tags;
    QList<QLabel *> m_factLabels;
    QList<QLabel *> m_factValues;
    QWidget *m_errorBox;
    QLabel *m_errorText;
    QWidget *m_actions;
    FormButton *m_delete;
    FormButton *m_edit;
    FormButton *m_run;
};
