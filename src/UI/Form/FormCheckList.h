#pragma once

#include <QList>
#include <QSet>
#include <QWidget>

// A framed list of rows, each with a check square, a title and an optional
// tag capsule, over a set of ids; exactly `width` wide and as tall as its
// rows (the page around it scrolls). With no options it says "暂无可选项".
// A click inserts or removes only the clicked id. Keyboard: Up/Down move the
// focused row, Space flips it.
class FormCheckList : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QString id;
        QString title;
        QString tag; // a null text: no tag
    };

    FormCheckList(QList<Option> options, const QSet<QString> &selected, qreal width = 480, QWidget *parent = nullptr);

    QSet<QString> selected() const { return m_selected; }
    void setSelected(const QSet<QString> &selected);
    QList<Option> options() const { return m_options; }
    QRect rowRect(int i) const;
    int dividerCount() const { return std::max<int>(0, int(m_options.size()) - 1); }
    // Where the titles start, and the divider under row i: inset to the
    // titles and ending inside the frame, as the kit's other grouped lists.
    qreal textLeft() const;
    QRectF dividerRect(int i) const;
    // The capsule of row i's tag; empty without a tag.
    QRectF tagRect(int i) const;
    qreal titleRight(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectedChanged(const QSet<QString> &selected);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int rowHeight() const;
    void flip(int i);

    QList<Option> m_options;
    QSet<QString> m_selected;
    int m_width;
    int m_focusRow = 0;
};
