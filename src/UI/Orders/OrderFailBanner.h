#pragma once

#include <QWidget>

class QLabel;

// The banner over the order tabs when the delivery failed: the red warning
// symbol, "发货失败" and the server's reason (selectable, plain text), on a
// faint red rounded box.
class OrderFailBanner : public QWidget
{
    Q_OBJECT

public:
    explicit OrderFailBanner(const QString &reason, QWidget *parent = nullptr);

    QLabel *reasonLabel() const { return m_reason; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_reason;
};
