#pragma once

#include "UI/Form/FormMenuItem.h"

#include <QList>
#include <QWidget>

class FilterPill;
class FormButton;
class FormDateField;
class FormMenu;
class OrderOverviewViewModel;
class OverviewAccountChoice;
class QLabel;

// The filters of the period statistics: the account menu ("全部账号（汇总）" or
// one account) and the period chips on the first row; while "自定义" is
// chosen, a second row with the two days, "查询" and, until the chosen days
// are queried, which period the figures below still show. Everything it shows
// lives in the view model; choosing an account or a chip (also the chosen
// one again) reloads, "自定义" only shows its row, "查询" loads it.
class OverviewFilters : public QWidget
{
    Q_OBJECT

public:
    explicit OverviewFilters(OrderOverviewViewModel *vm, QWidget *parent = nullptr);

    // The account menu's entries as they are now.
    QList<FormMenuItem> accountItems() const;
    FormMenu *accountMenu() const { return m_menu; }
    QString accountText() const;
    const QList<FilterPill *> &chips() const { return m_chips; }
    QWidget *customRow() const { return m_customRow; }
    FormDateField *startField() const { return m_start; }
    FormDateField *endField() const { return m_end; }
    FormButton *queryButton() const { return m_query; }
    // Beside 查询 while the chosen days are not the figures' period.
    QLabel *pendingNote() const { return m_pending; }
    // "按北京时间（UTC+8）" beside the days where the machine's zone differs.
    QLabel *zoneNote() const { return m_zoneNote; }
    static QString pendingText(const QString &shownPeriod);

    void render();

protected:
    void changeEvent(QEvent *event) override;

private:
    OrderOverviewViewModel *m_vm;
    FormMenu *m_menu = nullptr;
    OverviewAccountChoice *m_choice = nullptr;
    QList<FilterPill *> m_chips;
    QWidget *m_customRow = nullptr;
    FormDateField *m_start = nullptr;
    FormDateField *m_end = nullptr;
    QLabel *m_to = nullptr;
    FormButton *m_query = nullptr;
    QLabel *m_pending = nullptr;
    QLabel *m_zoneNote = nullptr;
    bool m_queryHadFocus = false;
};
