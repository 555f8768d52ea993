#pragma once

#include "Features/RiskLogs/RiskLogsViewModel.h"

#include <QColor>
#include <QWidget>

// One of today's success-rate cards of the risk-control log page: a symbol
// tile, "<title>成功率", the rate in whole percent ("—" without entries) and
// "success / total", coloured by the rate's level.
class RiskRateCard : public QWidget
{
    Q_OBJECT

public:
    RiskRateCard(const QString &title, const QString &symbol, QWidget *parent = nullptr);

    void setFigures(double rate, qint64 success, qint64 total);

    QString caption() const { return m_title + QStringLiteral("成功率"); }
    QString rateText() const;
    QString countsText() const;
    RiskLogsViewModel::RateLevel level() const;
    // The level's colour: grey, green, orange or red.
    QColor levelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_symbol;
    double m_rate = 0;
    qint64 m_success = 0;
    qint64 m_total = 0;
};
