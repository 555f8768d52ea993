#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

// A titled section of an order tab: the title (14.5, semibold) and its
// content 14 apart, 18 of space above and below, and unless it is the last
// one a divider along its bottom edge.
class OrderSection : public QWidget
{
    Q_OBJECT

public:
    OrderSection(const QString &title, bool last, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isLast() const { return m_last; }
    void add(QWidget *content);
    void add(QLayout *content);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_last;
    QVBoxLayout *m_column;
};
