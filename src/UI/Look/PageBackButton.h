#pragma once

#include <QToolButton>

// The way back from a pushed page, the same in every title bar (a page's
// TitleBar, a stack's header, an edit page's header): a left chevron and
// "返回" in the accent colour, a tinted rounded plate under the pointer and
// while pressed, and the focus ring while it holds the keyboard focus. Tab
// reaches it; a click does not take the focus from where it is.
class PageBackButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;
    static constexpr qreal kRadius = 6;

    explicit PageBackButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
