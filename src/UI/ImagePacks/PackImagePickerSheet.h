#pragma once

#include "Models/ImagePack.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class FormButton;
class Spinner;
class PackImagePickerModel;
class PackPickerGrid;
class PackSheetBar;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SheetFrame;

// Takes images that already lie in the image library: first the folder list,
// then a folder's images as a grid on which the operator ticks up to
// `maxCount` images, numbered in tick order. One selection spans the whole
// pick: it survives "图片库" (back) and opening another folder. "确定（N）"
// hands the images in tick order to `onConfirm` and closes the sheet;
// "取消" (or Esc) closes it without a call. 560 × 540, its own chrome.
class PackImagePickerSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{560, 540};
    using OnConfirm = std::function<void(const QList<ImagePackItem> &items)>;

    PackImagePickerSheet(int maxCount, const QString &title, OnConfirm onConfirm, QWidget *parent = nullptr);
    ~PackImagePickerSheet() override;

    // Opens the picker as a sheet over `parent`.
    static SheetFrame *present(QWidget *parent, int maxCount, const QString &title, OnConfirm onConfirm);

    PackImagePickerModel *model() const { return m_model; }
    PackSheetBar *bar() const { return m_bar; }
    FormButton *cancelButton() const { return m_cancel; }
    FormButton *confirmButton() const { return m_confirm; }
    bool showsGrid() const;
    // The folder list: one row per folder.
    QList<QWidget *> folderRows() const { return m_rows; }
    void clickFolder(int row);
    // What stands over the folder list or the grid ("" for nothing).
    QString listOverlayText() const;
    bool listShowsSpinner() const;
    QString gridOverlayText() const;
    bool gridShowsSpinner() const;
    PackPickerGrid *grid() const { return m_grid; }
    QPushButton *backButton() const { return m_back; }
    QLabel *countLabel() const { return m_count; }
    QLabel *listMessage() const { return m_listMessage; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildList();
    void buildGrid();
    void rebuildRows();
    void refresh();
    void refreshSelection();
    void placeOverlays();
    void applyColors();
    void closeSheet();
    void confirm();

    PackImagePickerModel *m_model;
    QString m_title;
    OnConfirm m_onConfirm;
    bool m_started = false;

    PackSheetBar *m_bar = nullptr;
    FormButton *m_cancel = nullptr;
    FormButton *m_confirm = nullptr;
    QStackedWidget *m_stack = nullptr;
    // The folder list.
    QWidget *m_listPage = nullptr;
    QScrollArea *m_listScroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<QWidget *> m_rows;
    Spinner *m_listSpinner = nullptr;
    QLabel *m_listMessage = nullptr;
    // The folder screen.
    QWidget *m_gridPage = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_gridArea = nullptr;
    PackPickerGrid *m_grid = nullptr;
    Spinner *m_gridSpinner = nullptr;
    QLabel *m_gridEmpty = nullptr;
};
