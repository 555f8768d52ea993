#pragma once

#include <QString>
#include <QWidget>

// The label of the order list's account filter: the "person.2" symbol, the
// chosen account's name on one line and a "chevron.down", 4 apart, all in
// the accent colour. A long name is cut with "…" at 150 px.
class OrderAccountLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxTextWidth = 150;

    explicit OrderAccountLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
