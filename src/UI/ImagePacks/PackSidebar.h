#pragma once

#include "Models/ImagePack.h"
#include "UI/ImagePacks/PackFolderRow.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class ImagePacksViewModel;
class ListBanner;
class Spinner;
class TitleBar;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The folder column of the image library: the title bar "文件夹" with the
// new-folder button, one row per folder (2 apart, 6 above and below), the
// spinner before the first answer and the two-line hint when there is none.
// Rows are kept by folder id across reloads.
class PackSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 300;

    explicit PackSidebar(ImagePacksViewModel *vm, QWidget *parent = nullptr);

    QList<PackFolderRow *> rows() const { return m_rows; }
    PackFolderRow *row(qint64 packId) const;
    QToolButton *newFolderButton() const { return m_add; }
    QLabel *emptyHint() const { return m_empty; }
    Spinner *spinner() const { return m_spinner; }
    // The strip over the folders with the last failed load of the list.
    ListBanner *banner() const { return m_banner; }
    QScrollArea *scrollArea() const { return m_scroll; }
    static QString emptyText();

Q_SIGNALS:
    void newFolderRequested();
    void renameRequested(const ImagePack &pack);
    void deleteRequested(const ImagePack &pack);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshSelection();
    void refreshOverlay();
    void placeOverlay();
    void applyColors();
    void showMenu(PackFolderRow *row, const QPoint &globalPos);

    ImagePacksViewModel *m_vm;
    TitleBar *m_title = nullptr;
    QToolButton *m_add = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<PackFolderRow *> m_rows;
    Spinner *m_spinner = nullptr;
    ListBanner *m_banner = nullptr;
    QLabel *m_empty = nullptr;
};
