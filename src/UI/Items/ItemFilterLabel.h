#pragma once

#include <QWidget>

// The label of the items filter menu, all in the accent colour: the filter
// symbol (filled while an account or a flag filter is chosen), the account
// text on one line and a small chevron.
class ItemFilterLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxTextWidth = 150;

    explicit ItemFilterLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isFilled() const { return m_filled; }
    void setFilled(bool filled);
    // The symbol drawn: "line.3.horizontal.decrease.circle", ".fill" appended when filled.
    QString symbolName() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_filled = false;
};
