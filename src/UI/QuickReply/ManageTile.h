#pragma once

#include "Models/ChatSide.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>

class CachedImage;
class QMenu;
class TileCircleButton;

// One picture of the quick-image manager: a square thumbnail with rounded
// corners and its title below. Under the pointer (or with keyboard focus in
// it) it gets an accent border and four round buttons in the thumbnail's
// top-right corner: 放大查看, 下载到电脑, 改名, 删除. A click on the thumbnail
// (or Return/Space) opens the viewer; a right click (or the menu key) opens
// its menu. It is dragged with the "qimg:" payload and takes dropped texts
// through `setDropHandler` (file drags pass on to the sheet).
class ManageTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGap = 7;
    static constexpr qreal kRadius = 10;
    static constexpr int kMaxPixel = 360;
    static constexpr int kButtonInset = 8;
    static constexpr int kButtonSpacing = 6;

    explicit ManageTile(const QuickImage &image, QWidget *parent = nullptr);

    QuickImage image() const { return m_image; }
    void setImage(const QuickImage &image);

    // The tile's height for a given width (thumbnail, gap, one title line).
    static int heightFor(int width);
    bool isHovered() const { return m_hover; }
    bool showsButtons() const;
    QList<TileCircleButton *> buttons() const { return m_buttons; }
    CachedImage *thumbnail() const { return m_thumb; }
    QRect thumbnailRect() const;

    // A dropped text; returns whether it was taken.
    void setDropHandler(std::function<bool(const QString &)> handler) { m_onDrop = std::move(handler); }

    // The tile's menu (built anew; the caller owns it).
    QMenu *createMenu(QWidget *parent);

Q_SIGNALS:
    void previewRequested();
    void downloadRequested();
    void renameRequested();
    void deleteRequested();
    void frontRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHover(bool hover);
    void refreshButtons();
    void startDrag();

    QuickImage m_image;
    CachedImage *m_thumb;
    QWidget *m_border;
    QList<TileCircleButton *> m_buttons;
    std::function<bool(const QString &)> m_onDrop;
    bool m_hover = false;
    bool m_pressed = false;
    QPoint m_pressAt;
};
