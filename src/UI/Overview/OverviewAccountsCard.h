#pragma once

#include "Features/Overview/OrderOverviewViewModel.h"
#include "UI/Overview/OverviewCard.h"

#include <QList>

class Hairline;
class OverviewAccountRow;

// "各账号": one row per account that answered, in the list's order, with a
// divider between rows; a click on a row narrows the page to that account.
class OverviewAccountsCard : public OverviewCard
{
    Q_OBJECT

public:
    explicit OverviewAccountsCard(const QList<AccountSummary> &rows, QWidget *parent = nullptr);

    const QList<OverviewAccountRow *> &rows() const { return m_rows; }
    const QList<Hairline *> &dividers() const { return m_dividers; }

Q_SIGNALS:
    void accountClicked(const Account &account);

private:
    QList<OverviewAccountRow *> m_rows;
    QList<Hairline *> m_dividers;
};
