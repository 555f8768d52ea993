#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QPalette;

// A line of capsule chips that filter a list: each chip as wide as its text
// and the padding, the measures the subclass's own. A click picks the chip
// under it; Left and Right move the keyboard focus, Space or Return picks the
// focused chip. The subclass gives the chips' texts and colours and says what
// a pick does.
class ChipRow : public QWidget
{
    Q_OBJECT

public:
    struct Metrics
    {
        int gap = 0;      // between two chips
        int padH = 0;     // each side of a chip's text
        int height = 0;   // a chip's
        int insetH = 0;   // before the first chip and after the last
        int insetV = 0;   // above and below the chips
        qreal fontPx = 12;
    };

    virtual int count() const = 0;
    virtual QString chipText(int i) const = 0;
    QRect chipRect(int i) const;

    QSize sizeHint() const override;

protected:
    // How a chip is painted: its fill, its text and, where `borderWidth` > 0,
    // an inside hairline.
    struct ChipLook
    {
        QColor fill;
        QColor text;
        QColor border;
        qreal borderWidth = 0;
    };

    ChipRow(const Metrics &metrics, QWidget *parent);

    virtual ChipLook chipLook(int i, const QPalette &pal) const = 0;
    // What picking chip i does (it already holds the focus).
    virtual void pick(int i) = 0;

    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QFont chipFont() const;
    void choose(int i);
    void revealFocus();

    Metrics m_metrics;
    int m_focus = 0;
};
