#pragma once

#include <QPointer>
#include <QWidget>

// The right-hand side of every list-and-detail screen: the page colour
// over the whole pane, the detail centred at most 760 px wide, and 52 px of
// room above it when `padTop` is set. Pages inside it know they are
// embedded (form pages then show no back button of their own) and get no
// back action.
class DetailPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 760;
    static constexpr int kTopInset = 52;

    explicit DetailPane(bool padTop, QWidget *parent = nullptr);

    bool padTop() const { return m_padTop; }
    QWidget *content() const { return m_content; }
    // Shows `content` (the pane takes it over) in place of the one before,
    // which is deleted; null empties the pane.
    void setContent(QWidget *content);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    bool m_padTop;
    QPointer<QWidget> m_content;
};
