#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>

class FormButton;
class MaterialsViewModel;

// The bar under a material list in selection mode: "全选" at the leading
// end, then the list's own "归入分类" control and the batch delete, on the
// text background with a hairline along its top. Object names start with
// `names` ("…SelectAll", "…BatchDelete"). It shows only while the list
// selects.
class MaterialsSelectionBar : public QWidget
{
public:
    // `makeAssign` builds the assign control inside the bar (its parent).
    MaterialsSelectionBar(MaterialsViewModel *vm, const QString &names, const QMargins &margins, int spacing,
                          const std::function<QWidget *(QWidget *)> &makeAssign, const std::function<void()> &onBatchDelete,
                          QWidget *parent = nullptr);

    FormButton *selectAllButton() const { return m_selectAll; }
    FormButton *batchDeleteButton() const { return m_batchDelete; }

    // Follows the model's selection: shown, titles, what is enabled.
    void render();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    MaterialsViewModel *m_vm;
    FormButton *m_selectAll;
    QWidget *m_assign;
    FormButton *m_batchDelete;
};
