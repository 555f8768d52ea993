#pragma once

#include <QPointer>
#include <QWidget>

// The frame of a page: the page background (white, or #1E1E1E in dark)
// with the content limited to `maxWidth` and centred; as a card, the content
// lies on the text background in a rounded rectangle with a hairline border,
// 14 px below/above and 18 px left/right of the card's edges.
class PageFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCardRadius = 12;
    static constexpr int kCardMarginV = 14;
    static constexpr int kCardMarginH = 18;

    explicit PageFrame(QWidget *content = nullptr, int maxWidth = QWIDGETSIZE_MAX, bool card = false,
                     QWidget *parent = nullptr);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    int maxWidth() const { return m_maxWidth; }
    void setMaxWidth(int width);
    bool card() const { return m_card; }
    void setCard(bool card);

    // Where the content (or the card around it) lies.
    QRect contentRect() const;
    QRect cardRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void relayout();

    QPointer<QWidget> m_content;
    int m_maxWidth;
    bool m_card;
};
