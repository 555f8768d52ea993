#pragma once

#include <QAbstractButton>

// A button of the prompt table's pager: a page number (white on the accent
// while it is the page shown) or a chevron stepping back or on, at least
// 28 × 28, dimmed while disabled.
class GenPagerButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { Number, Previous, Next };

    GenPagerButton(Kind kind, const QString &label = {}, bool current = false, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool isCurrent() const { return m_current; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    bool m_current;
};
