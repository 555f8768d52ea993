#pragma once

#include "Models/ChatSide.h"

#include <QPoint>
#include <QWidget>

#include <optional>

// One row of the phrase manager's category column: the name (semibold in
// the accent colour while selected) and the phrase count, on an accent tint
// while selected. A click selects it; it is a drag source with the payload
// "pcat:<key>" and a drop target for such payloads; a right click (or the
// menu key) asks for its context menu.
class PhraseCategoryRow : public QWidget
{
    Q_OBJECT

public:
    // `custom` is the server category behind the row (none for "全部" and
    // the built-in categories).
    PhraseCategoryRow(const QString &name, const QString &key, std::optional<QuickPhraseCategory> custom,
                      QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QString key() const { return m_key; }
    const std::optional<QuickPhraseCategory> &custom() const { return m_custom; }
    int count() const { return m_count; }
    void setCount(int count);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();
    // The pointer moved far enough with the button down at `hotSpot`.
    void dragRequested(const QPoint &hotSpot);
    void menuRequested(const QPoint &globalPos);
    // A text dropped on this row; the receiver sets `accepted`.
    void dropped(const QString &text, bool *accepted);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_name;
    QString m_key;
    std::optional<QuickPhraseCategory> m_custom;
    int m_count = 0;
    bool m_selected = false;
    bool m_pressed = false;
    QPoint m_pressPos;
};
