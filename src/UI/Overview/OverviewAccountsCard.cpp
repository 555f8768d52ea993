/*
 * Builds a fixed-height card with a title and one OverviewAccountRow per summary, in the list's
 * order, with a hairline between neighbouring rows. The scale is computed once from the whole list
 * and shared by every row. Each row's click is turned into accountClicked carrying that row's
 * account.
 */
#include "UI/Overview/OverviewAccountsCard.h"

#include "Features/Overview/OrderPeriodFigures.h"
#include "Platform/Appearance.h"
#include "UI/Look/Hairline.h"
#include "UI/Overview/OverviewAccountRow.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OverviewAccountsCard::OverviewAccountsCard(const QList<AccountSummary> &rows, QWidget *parent)
    : OverviewCard(14, parent)
{
    setObjectName(u"accountsCard"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(0);
    auto *title = new QLabel(u"各账号"_s, this);
    title->setFont(Appearance::font(14, QFont::DemiBold));
    title->setContentsMargins(18, 16, 18, 8);
    column->addWidget(title);
    const double scale = OrderPeriodFigures::accountScale(rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto *row = new OverviewAccountRow(rows.at(i), scale, this);
        // The account is copied into the lambda, so the signal does not depend on the rows list
        // outliving the constructor.
        const Account account = rows.at(i).account;
        connect(row, &QAbstractButton::clicked, this, [this, account] { Q_EMIT accountClicked(account); });
        m_rows.append(row);
        column->addWidget(row);
        // Dividers only go between rows: n rows get n-1 dividers, and an empty or one-row list
        // gets none.
        if (i < rows.size() - 1) {
            auto *divider = new Hairline({.leading = 18, .trailing = 18}, this);
            divider->setFixedHeight(1);
            m_dividers.append(divider);
            column->addWidget(divider);
        }
    }
}
