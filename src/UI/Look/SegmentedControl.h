#pragma once

#include <QStringList>
#include <QWidget>

// A segmented picker: one rounded track with a segment per title, the chosen
// one raised on a lighter pill. Click a segment, or focus it with Tab and move
// with the arrow keys. Emits `currentChanged` only for a user's choice.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;

    explicit SegmentedControl(const QStringList &titles, QWidget *parent = nullptr);

    QStringList titles() const { return m_titles; }
    int currentIndex() const { return m_current; }
    // Shows an index without emitting (the owner re-renders from its state).
    void setCurrentIndex(int index);
    // The rectangle of a segment, in widget coordinates.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void choose(int index);
    int segmentWidth() const;

    QStringList m_titles;
    int m_current = -1;
};
