#pragma once

#include <QWidget>

class ImagePacksViewModel;
class FormButton;
class FormCheckbox;
class FormMenu;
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

    FormCheckbox *selectAllBox() const { return m_all; }
    FormMenu *moveMenu() const { return m_move; }
    FormButton *coverButton() const { return m_cover; }
    FormButton *renameButton() const { return m_rename; }
    FormButton *deleteButton() const { return m_delete; }
    QPushButton *clearButton() const { return m_clear; }
    FormButton *uploadButton() const { return m_upload; }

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
    FormCheckbox *m_all = nullptr;
    QWidget *m_divider = nullptr;
    FormMenu *m_move = nullptr;
    FormButton *m_cover = nullptr;
    FormButton *m_rename = nullptr;
    FormButton *m_delete = nullptr;
    QPushButton *m_clear = nullptr;
    FormButton *m_upload = nullptr;
};
