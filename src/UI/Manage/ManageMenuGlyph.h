#pragma once

#include <QWidget>

// The face of a row's menu button: "ellipsis.circle" in the accent colour.
class ManageMenuGlyph : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 22;

    explicit ManageMenuGlyph(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
