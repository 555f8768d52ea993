/*
 * Builds the bar's row once, then mirrors the view model only when render() is called; the bar
 * does not listen to the model, so its owner must call render() after every selection change. "全选"
 * toggles the selection in the model directly, while the assign control and the batch-delete
 * action come from the caller.
 */
#include "UI/Publishing/MaterialsSelectionBar.h"

#include "Features/Publishing/MaterialsViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

MaterialsSelectionBar::MaterialsSelectionBar(MaterialsViewModel *vm, const QString &names, const QMargins &margins,
                                             int spacing, const std::function<QWidget *(QWidget *)> &makeAssign,
                                             const std::function<void()> &onBatchDelete, QWidget *parent)
    : QWidget(parent), m_vm(vm)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    m_selectAll = new FormButton(u"全选"_s, FormButton::Look::Plain, [vm] { vm->toggleSelectAll(); }, this);
    m_selectAll->setObjectName(names + u"SelectAll"_s);
    row->addWidget(m_selectAll);
    row->addStretch(1);
    m_assign = makeAssign(this);
    row->addWidget(m_assign);
    // Starts with no title; render() fills it from batchDeleteTitle().
    m_batchDelete = new FormButton(QString(), FormButton::Look::Plain, onBatchDelete, this);
    m_batchDelete->setObjectName(names + u"BatchDelete"_s);
    m_batchDelete->setDanger(true);
    row->addWidget(m_batchDelete);
}

void MaterialsSelectionBar::render()
{
    setVisible(m_vm->isSelecting());
    m_selectAll->setText(m_vm->selectAllTitle());
    // The title comes from the model and can change width, so the layout is asked to size the
    // button again; the same holds for the batch-delete button below.
    m_selectAll->updateGeometry();
    m_assign->setEnabled(m_vm->canAssign());
    m_batchDelete->setText(m_vm->batchDeleteTitle());
    m_batchDelete->setEnabled(m_vm->canBatchDelete());
    m_batchDelete->updateGeometry();
}

void MaterialsSelectionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
    // The one-pixel top line is filled after the background so it stays visible above it.
    p.fillRect(QRect(0, 0, width(), 1), FormStyle::border(palette()));
}
