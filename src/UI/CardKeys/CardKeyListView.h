#pragma once

#include <QListView>
#include <QPersistentModelIndex>

class CardKeyListModel;

// The card-key list: rows painted by CardKeyRow. A click on a row's copy
// button copies its code; a click elsewhere picks the row (or, in
// multi-select mode, checks or unchecks it). Return picks the current row,
// Ctrl+C copies it, the menu key opens its menu.
class CardKeyListView : public QListView
{
    Q_OBJECT

public:
    explicit CardKeyListView(CardKeyListModel *model, QWidget *parent = nullptr);

    CardKeyListModel *cardKeyModel() const { return m_model; }
    bool lastRowShown() const;
    QRect copyRectAt(int row) const;

Q_SIGNALS:
    void rowClicked(int row);
    void copyRequested(int row);
    void menuRequested(int row, const QPoint &globalPos);
    // The last row came into view (scrolling, resizing or rows arriving).
    void lastRowVisible();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void checkLastRow();

    CardKeyListModel *m_model;
    QPersistentModelIndex m_pressed;
};
