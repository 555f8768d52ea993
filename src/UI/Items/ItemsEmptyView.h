#pragma once

#include <QWidget>

class QLabel;

// The right pane while no item is chosen: the box symbol, "选择一个商品" and
// "从左侧选择商品查看详情和设置", centred.
class ItemsEmptyView : public QWidget
{
    Q_OBJECT

public:
    explicit ItemsEmptyView(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QLabel *m_icon;
    QLabel *m_heading;
    QLabel *m_text;
};
