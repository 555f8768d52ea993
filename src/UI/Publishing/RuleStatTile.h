#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One total of the scheduled-publishing page: the symbol in its tint on a
// 38 × 38 tinted square, the number (22 px semibold, even digits) over its
// label, on the shared card surface. Takes an equal share of its row.
class RuleStatTile : public QWidget
{
    Q_OBJECT

public:
    RuleStatTile(const QString &symbol, const QString &label, const QColor &tint, QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_label;
    QColor m_tint;
    qint64 m_value = 0;
};
