#pragma once

#include <QAbstractButton>

// The manage button of the quick-reply popovers: a slider glyph in a tinted
// square (34 × 34 unless set otherwise) beside the search box.
class QuickManageButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 34;

    QuickManageButton(const QString &toolTip, const QString &accessibleName, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
