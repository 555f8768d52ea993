#pragma once

#include <QAbstractButton>

// A borderless text button in the accent colour (the empty lists' "去添加").
class QuickLinkButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QuickLinkButton(const QString &title, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
