#pragma once

#include "UI/Look/RowListView.h"

#include <QElapsedTimer>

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

    // The single-column look: rows end in a chevron (outside multi-select
    // mode), and a wheel or drag past the top of the list asks for a reload.
    void setChevrons(bool on);
    bool chevrons() const;

    // How far (in wheel angle, eighths of a degree) the list must be pulled
    // past its top before it reloads.
    static constexpr int kPullToReload = 360;
    static constexpr int kPullPauseMs = 600;

Q_SIGNALS:
    void copyRequested(int row);
    void pulledPastTop();

protected:
    void clickRow(int row, const QPoint &pos) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

    void wheelEvent(QWheelEvent *event) override;

private:
    CardKeyListModel *m_model;
    int m_pull = 0;
    QElapsedTimer m_pullClock; // a pause ends a pull
};
