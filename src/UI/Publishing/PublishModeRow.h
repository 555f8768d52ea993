#pragma once

#include <QAbstractButton>
#include <QString>

// One row of the publish screen's mode column: the mode's symbol and title,
// 36 high; the current mode in the accent colour on a faint accent plate,
// the others in the primary colour at 75 %.
class PublishModeRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr qreal kRadius = 8;

    PublishModeRow(const QString &icon, const QString &title, QWidget *parent = nullptr);

    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_icon;
    bool m_current = false;
};
