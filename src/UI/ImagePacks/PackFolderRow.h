#pragma once

#include "Models/ImagePack.h"
#include "UI/Look/RowButton.h"

#include <functional>

class QLabel;
class QMimeData;
class QGridLayout;
class QWidget;

// One folder of the image library's sidebar: its cover (up to four previews,
// one filling it whole, else two columns; without previews an orange folder
// symbol), its name and "N 张" with " · 关联 N 个素材" when materials are
// linked. It is a drop target: while a drag it takes hovers over it, an accent
// frame shows, and a drop goes to the page's handler with this folder's id.
class PackFolderRow : public RowButton
{
    Q_OBJECT

public:
    static constexpr int kCoverSize = 44;
    static constexpr int kPreviewPixels = 80;

    // Whether a drag may drop here, and what a drop does (true: taken).
    using DragCheck = std::function<bool(const QMimeData *mime, bool fromThisProcess)>;
    using DropHandler = std::function<bool(const QMimeData *mime, bool fromThisProcess, qint64 packId)>;

    PackFolderRow(const ImagePack &pack, DragCheck check, DropHandler drop, QWidget *parent = nullptr);

    const ImagePack &pack() const { return m_pack; }
    void setPack(const ImagePack &pack);
    bool isDropTarget() const { return m_dropTarget; }
    QString countText() const;
    static QString countText(const ImagePack &pack);
    QLabel *nameLabel() const { return m_name; }
    QLabel *countLabel() const { return m_count; }
    QWidget *cover() const { return m_cover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuildCover();
    void elideTexts();
    void applyColors();
    void setDropTarget(bool on);

    ImagePack m_pack;
    DragCheck m_check;
    DropHandler m_drop;
    bool m_dropTarget = false;
    QWidget *m_cover = nullptr;
    QGridLayout *m_coverGrid = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_count = nullptr;
};
