#pragma once

#include <QWidget>

// The character counter of text inputs: "count/limit" in 12-point tabular
// digits, red above the limit and muted otherwise. Counts user-perceived
// characters, so an emoji or a letter with a combining mark counts once.
class FormCounter : public QWidget
{
    Q_OBJECT

public:
    explicit FormCounter(int limit, QWidget *parent = nullptr);

    static int characterCount(const QString &text);

    void setCount(int count);
    int count() const { return m_count; }
    int limit() const { return m_limit; }
    QString text() const;
    bool isOver() const { return m_count > m_limit; }
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_limit;
    int m_count = 0;
};
