#pragma once

#include <QWidget>

class ImagePacksViewModel;
class MFButton;
class MFCheckbox;
class MFMenu;
class QPushButton;

// The strip above the folder's grid: "全选" (or "已选 N / M 张"), and while
// images are selected the move menu, "设为封面" and "重命名" for a single
// image, "删除" and "取消选择"; at the end "上传图片", disabled while an
// upload runs or waits.
class PackActionBar : public QWidget
{
    Q_OBJECT

public:
    explicit PackActionBar(ImagePacksViewModel *vm, QWidget *parent = nullptr);

    MFCheckbox *selectAllBox() const { return m_all; }
    MFMenu *moveMenu() const { return m_move; }
    MFButton *coverButton() const { return m_cover; }
    MFButton *renameButton() const { return m_rename; }
    MFButton *deleteButton() const { return m_delete; }
    QPushButton *clearButton() const { return m_clear; }
    MFButton *uploadButton() const { return m_upload; }

Q_SIGNALS:
    void uploadRequested();
    void renameRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void applyColors();

    ImagePacksViewModel *m_vm;
    MFCheckbox *m_all = nullptr;
    QWidget *m_divider = nullptr;
    MFMenu *m_move = nullptr;
    MFButton *m_cover = nullptr;
    MFButton *m_rename = nullptr;
    MFButton *m_delete = nullptr;
    QPushButton *m_clear = nullptr;
    MFButton *m_upload = nullptr;
};
