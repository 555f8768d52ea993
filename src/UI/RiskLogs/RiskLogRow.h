#pragma once

#include "Core/Services/RiskLogServices.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;

// One risk-control log entry as a card: the event (description, else its
// type) with the status badge, the result, the error on red, and a foot line
// of account, engine, local/remote, caller and time.
class RiskLogRow : public QWidget
{
    Q_OBJECT

public:
    // `accountName` turns an account id into what the page shows for it.
    RiskLogRow(const API::RiskLogItem &item, const QString &accountName, QWidget *parent = nullptr);

    API::RiskLogItem item() const { return m_item; }
    QString title() const;
    QString badgeText() const;
    QColor badgeColor() const;
    // The foot line's texts in order (tests).
    QStringList footTexts() const;

    static QColor statusColor(const QString &status);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    API::RiskLogItem m_item;
    QLabel *m_title;
    QLabel *m_badge;
    QLabel *m_result = nullptr;
    QLabel *m_error = nullptr;
    QList<QLabel *> m_footIcons;
    QList<QLabel *> m_footTexts;
    QList<QString> m_footSymbols;
};
