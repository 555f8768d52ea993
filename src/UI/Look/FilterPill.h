#pragma once

#include <QAbstractButton>

// A filter choice drawn as a capsule: the accent colour with white semibold
// text while active, the text background with a hairline otherwise.
class FilterPill : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FilterPill(const QString &title, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
};
