#pragma once

#include "UI/Look/RowListView.h"

class CardKeyListModel;

// The card-key list: rows painted by CardKeyRow. A click on a row's copy
// button copies its code; a click elsewhere picks the row (or, in
// multi-select mode, checks or unchecks it). Return picks the current row,
// Ctrl+C copies it, the menu key opens its menu.
class CardKeyListView : public RowListView
{
    Q_OBJECT

public:
    explicit CardKeyListView(CardKeyListModel *model, QWidget *parent = nullptr);

    CardKeyListModel *cardKeyModel() const { return m_model; }
    QRect copyRectAt(int row) const;

Q_SIGNALS:
    void copyRequested(int row);

protected:
    void clickRow(int row, const QPoint &pos) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    CardKeyListModel *m_model;
};
