#pragma once

#include <QWidget>

class ImagePacksViewModel;
class ListBanner;
class Spinner;
class PackActionBar;
class PackImageGrid;
class QLabel;

// The image tab of a folder: the action strip and the grid area with what
// stands over it: the spinner while the first list loads, the hint of an
// empty folder, the frame "松开上传到「…」" while files are dragged over it,
// the capsule "正在上传 done/total" while an upload runs, and over the grid
// the strip with a failed load of the images and "重试", whether or not
// images show (the images shown stay: they are this folder's).
class PackImagesPane : public QWidget
{
    Q_OBJECT

public:
    explicit PackImagesPane(ImagePacksViewModel *vm, QWidget *parent = nullptr);

    PackActionBar *actionBar() const { return m_bar; }
    PackImageGrid *grid() const { return m_grid; }
    // The strip over the grid with the last failed load of the images.
    ListBanner *banner() const { return m_banner; }
    QWidget *emptyHint() const { return m_empty; }
    Spinner *spinner() const { return m_spinner; }
    QWidget *dropFrame() const { return m_dropFrame; }
    QWidget *progressCapsule() const { return m_progress; }
    QString dropText() const;
    QString progressText() const;
    bool isFileDragOver() const { return m_pageDrop; }
    void setFileDragOver(bool over);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void place();
    void applyColors();

    ImagePacksViewModel *m_vm;
    PackActionBar *m_bar = nullptr;
    ListBanner *m_banner = nullptr;
    QWidget *m_area = nullptr;
    PackImageGrid *m_grid = nullptr;
    Spinner *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyNote = nullptr;
    QLabel *m_emptySymbol = nullptr;
    QWidget *m_dropFrame = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    bool m_pageDrop = false;
};
