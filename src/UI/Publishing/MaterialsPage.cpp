/*
 * Shows the material library as a paged, searchable list on a MaterialsViewModel, either a shared
 * one or one the page creates for itself. The view model's changed, reset and removal signals
 * drive render, which refreshes the overlay, banner, category chips, bar buttons and selection bar
 * and marks the opened material again. Clicks and keys go through press: in selection mode it
 * toggles the material, otherwise it opens the editor in a sheet. The row menu and the Delete key
 * ask before deleting, and the selection bar handles batch assignment and batch deletion. One
 * category manager is shared by every page through a static setter; while it is set, the
 * categories button opens its page in a sheet. Editors reload the list after saving through a
 * coroutine that holds the view model by QPointer.
 */
#include "UI/Publishing/MaterialsPage.h"

#include "Core/ListLoad.h"
#include "Core/ImageStore.h"
#include "Core/ResultAlert.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/ListPaging.h"
#include "UI/Look/ListStateOverlay.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Look/SearchField.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialEditView.h"
#include "UI/Publishing/MaterialRowContent.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/NarrowListPage.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A function-local static shared by every MaterialsPage; it stays empty until setCategoryManager
// is called.
MaterialsPage::CategoryManager &materialsCategoryManager()
{
    static MaterialsPage::CategoryManager manager;
    return manager;
}

// An editor's "after save": the list starts over, and the editor waits for it.
QCoro::Task<void> reloadMaterials(QPointer<MaterialsViewModel> vm)
{
    // The QPointer is null once the view model is gone, and then nothing is reloaded.
    if (vm)
        co_await vm->reload();
}

} // namespace

void MaterialsPage::setCategoryManager(CategoryManager manager)
{
    // Replaces the manager for every page; each page shows or hides its button on its next render.
    materialsCategoryManager() = std::move(manager);
}

MaterialsPage::CategoryManager MaterialsPage::categoryManager()
{
    return materialsCategoryManager();
}

MaterialsPage::MaterialsPage(QWidget *parent)
    : MaterialsPage(nullptr, parent)
{
}

MaterialsPage::MaterialsPage(MaterialsViewModel *shared, QWidget *parent)
    : QWidget(parent)
    , m_vm(shared ? shared : new MaterialsViewModel(this))
{
    QVBoxLayout *column = NarrowListPage::begin(this, m_vm, u"MaterialsPage"_s);

    m_bar = new TitleBar(u"素材库"_s, this);
    m_categoriesButton = barToolButton(u"分类"_s, m_bar);
    m_categoriesButton->setObjectName(u"materialsCategories"_s);
    m_categoriesButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_categoriesButton->setText(u"分类"_s);
    m_categoriesButton->setFixedWidth(64);
    m_bar->addTrailing(m_categoriesButton);
    // The button toggles the view model's selection mode; render changes its label.
    m_select = new FormButton(u"选择"_s, FormButton::Look::Plain, [this] { m_vm->setSelecting(!m_vm->isSelecting()); },
                            m_bar);
    m_select->setObjectName(u"materialsSelect"_s);
    m_bar->addTrailing(m_select);
    m_add = NarrowListPage::addButton(m_bar, u"新建素材"_s, u"materialsAdd"_s);
    column->addWidget(m_bar);

    auto *searchRow = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 10, 12, 0);
    m_search = new SearchField(u"搜索素材标题"_s, searchRow);
    searchLayout->addWidget(m_search);
    column->addWidget(searchRow);

    m_chips = new MaterialCategoryChips(this);
    column->addWidget(m_chips);

    m_banner = new ListBanner(u"materials"_s, [this] { m_vm->reload(); }, this);
    column->addWidget(m_banner);
    m_list = new QListView(this);
    m_list->setObjectName(u"materialsList"_s);
    ListPaging::prepareList(m_list);
    m_list->setModel(m_vm);
    m_rows = new MaterialRowContent(m_list);
    m_rows->setChevrons(true);
    m_rows->setMarksSelection(true);
    // The page marks the opened material itself; a click only opens.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setItemDelegate(m_rows);
    // The delegate returns a fixed row height, so uniform sizes hold.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Hover must be on for the delegate's hover plate.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // The list is filtered for keys, its viewport for context menus and resizes.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    m_more = ListPaging::addMoreSpinner(column, this, 6, 6);
    m_more->setObjectName(u"materialsMoreSpinner"_s);

    // The selection mode's bar.
    const auto makeAssign = [this](QWidget *bar) {
        m_assign = new QToolButton(bar);
        m_assign->setObjectName(u"materialsAssign"_s);
        m_assign->setText(u"归入分类"_s);
        m_assign->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_assign->setPopupMode(QToolButton::InstantPopup);
        m_assign->setAutoRaise(true);
        m_assign->setFocusPolicy(Qt::TabFocus);
        m_assign->setMinimumHeight(30);
        // The categories as they are when the menu opens.
        auto *assignHolder = new QMenu(m_assign);
        // The menu is rebuilt every time it opens, so it lists the categories current at that
        // moment.
        connect(assignHolder, &QMenu::aboutToShow, this, [this, assignHolder] {
            assignHolder->clear();
            fillAssignMenu(assignHolder);
        });
        m_assign->setMenu(assignHolder);
        return m_assign;
    };
    m_selectionBar = new MaterialsSelectionBar(m_vm, u"materials"_s, QMargins(16, 10, 16, 10), 8, makeAssign,
                                               [this] { confirmBatchDelete(); }, this);
    m_selectionBar->setObjectName(u"materialsSelectionBar"_s);
    m_selectAll = m_selectionBar->selectAllButton();
    m_batchDelete = m_selectionBar->batchDeleteButton();
    column->addWidget(m_selectionBar);

    // The state over the list: a spinner, the error with "重试", or the empty text.
    m_overlay = new ListStateOverlay(this, 13);
    m_overlay->setObjectName(u"materialsOverlay"_s);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->reload(); }, m_overlay);
    m_retry->setObjectName(u"materialsRetry"_s);
    m_overlay->addButton(m_retry);

    connect(m_vm, &MaterialsViewModel::changed, this, &MaterialsPage::render);
    // Resets and removed rows also re-render, so the empty state and the opened-row mark follow
    // the list.
    connect(m_vm, &QAbstractItemModel::modelReset, this, &MaterialsPage::render);
    connect(m_vm, &QAbstractItemModel::rowsRemoved, this, &MaterialsPage::render);
    connect(m_vm, &MaterialsViewModel::alertRaised, this, &MaterialsPage::presentAlert);
    // Typing only updates the search text; Return, handled next, also reloads.
    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) { m_vm->setSearch(text); });
    connect(m_search, &SearchField::search, this, [this] {
        m_vm->setSearch(m_search->text());
        m_vm->reload();
    });
    connect(m_chips, &MaterialCategoryChips::picked, this,
            [this](std::optional<qint64> value) { m_vm->setCategoryFilter(value); });
    connect(m_add, &QToolButton::clicked, this, [this] { openCreator(); });
    connect(m_categoriesButton, &QToolButton::clicked, this, [this] {
        // Without a category manager the button does nothing.
        const CategoryManager manager = materialsCategoryManager();
        if (!manager)
            return;
        QPointer<MaterialsViewModel> vm(m_vm);
        // The manager receives a reload callback that holds the view model by QPointer; a null
        // page opens no sheet.
        QWidget *page = manager([vm] { return MaterialsViewModel::reloadWithCategories(vm); });
        if (page)
            m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Plain);
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { press(index.row()); });
    ListPaging::watchLastRow(m_list, this, [this] { checkLastRow(); });
    // Any finished image repaints the list, so rows waiting on a thumbnail pick it up.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, m_list->viewport(), qOverload<>(&QWidget::update));
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works whenever focus is anywhere inside this page.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { m_vm->reload(); });
    setTabOrder(m_search->lineEdit(), m_list);

    // applyColors also renders once, so the initial state is drawn.
    applyColors();
}

MaterialsPage::~MaterialsPage() = default;

void MaterialsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing: the first page when nothing is listed, then the categories.
    if (m_vm->items().isEmpty() && !m_vm->isLoading())
        m_vm->start();
    m_vm->loadCategories();
    placeOverlay();
}

void MaterialsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
    // Deferred until layout has settled; a taller page can expose the last row without scrolling.
    QTimer::singleShot(0, this, &MaterialsPage::checkLastRow);
}

void MaterialsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void MaterialsPage::applyColors()
{
    const QPalette &pal = palette();
    const QColor tint = FormStyle::primary(pal, 0.75);
    // Icons are tinted from the current palette, so they are rebuilt on each palette change.
    m_categoriesButton->setIcon(Icons::tinted(u"folder"_s, tint));
    m_add->setIcon(Icons::tinted(u"plus"_s, tint));
    m_assign->setIcon(Icons::tinted(u"folder"_s, FormStyle::accent(pal)));
    render();
}

QString MaterialsPage::overlayText() const
{
    return m_overlay->shownText();
}

bool MaterialsPage::showsOverlaySpinner() const
{
    return m_overlay->showsSpinner();
}

void MaterialsPage::render()
{
    const QPalette &pal = palette();
    m_overlay->setState(m_vm->overlay(), m_vm->error(), u"素材库为空，点右上角 + 新建"_s);
    m_banner->render(m_vm->rowCount() > 0, m_vm->copyText(), m_vm->bannerError(), pal);
    m_more->setVisible(m_vm->showsMoreSpinner());

    m_chips->setCategories(m_vm->categories(), m_vm->uncategorized());
    m_chips->setSelection(m_vm->categoryFilter());
    // The categories button shows only while a manager is set.
    m_categoriesButton->setVisible(bool(materialsCategoryManager()));
    const bool selecting = m_vm->isSelecting();
    m_select->setText(selecting ? u"完成"_s : u"选择"_s);
    // The label's width changes between its two texts, so the bar must lay it out again.
    m_select->updateGeometry();
    // Adding a material is hidden during selection mode.
    m_add->setVisible(!selecting);
    m_selectionBar->render();
    QPalette assignPal = m_assign->palette();
    // Only the text colour changes: accent when assigning is possible, tertiary otherwise.
    assignPal.setColor(QPalette::ButtonText, m_vm->canAssign() ? FormStyle::accent(pal) : FormStyle::tertiary(pal));
    m_assign->setPalette(assignPal);
    // The opened material's row can move after any model change, so its mark is recomputed.
    markOpened();
    placeOverlay();
    m_list->viewport()->update();
}

void MaterialsPage::setOpenedMaterial(std::optional<qint64> id)
{
    m_opened = id;
    markOpened();
    m_list->viewport()->update();
}

void MaterialsPage::markOpened()
{
    QItemSelectionModel *selection = m_list->selectionModel();
    int row = -1;
    // The material is found by a linear scan of the ids; selection mode always clears the mark.
    if (m_opened && !m_vm->isSelecting()) {
        const QList<Material> &items = m_vm->items();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).id == *m_opened) {
                row = i;
                break;
            }
        }
    }
    // No opened material, or one that is no longer listed, leaves no row marked.
    if (row < 0) {
        selection->clearSelection();
        return;
    }
    // Selecting through the selection model works even though the list's NoSelection mode blocks
    // user selection.
    selection->select(m_vm->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void MaterialsPage::placeOverlay()
{
    m_overlay->place(m_list->geometry());
}

void MaterialsPage::checkLastRow()
{
    if (!isVisible())
        return;
    // A negative value means there is no row to report.
    const int last = ListPaging::lastRowInView(m_list);
    if (last >= 0)
        m_vm->rowShown(last);
}

void MaterialsPage::press(int row)
{
    if (row < 0 || row >= m_vm->rowCount())
        return;
    const Material material = m_vm->items().at(row);
    // Selection mode toggles by id, not by row.
    if (m_vm->isSelecting())
        m_vm->toggleSelected(material.id);
    else
        openEditor(material);
}

SheetFrame *MaterialsPage::openEditor(const Material &material)
{
    // The row is marked before materialOpened is emitted.
    setOpenedMaterial(material.id);
    Q_EMIT materialOpened(material.id);
    auto *editor = new MaterialEditView(material);
    QPointer<MaterialsViewModel> vm(m_vm);
    // The after-save callback returns the reload task, so the editor can wait for the list.
    editor->setOnSaved([vm] { return reloadMaterials(vm); });
    m_sheet = SheetFrame::present(this, editor, SheetFrame::SizeClass::Form);
    return m_sheet;
}

SheetFrame *MaterialsPage::openCreator()
{
    // nullopt opens the editor for a new material.
    auto *editor = new MaterialEditView(std::nullopt);
    QPointer<MaterialsViewModel> vm(m_vm);
    editor->setOnSaved([vm] { return reloadMaterials(vm); });
    m_sheet = SheetFrame::present(this, editor, SheetFrame::SizeClass::Form);
    return m_sheet;
}

FormConfirmBox *MaterialsPage::confirmDelete(const Material &material)
{
    // The material is copied into the callback, so deletion does not depend on its row still
    // existing.
    const Material target = material;
    QPointer<MaterialsViewModel> vm(m_vm);
    return ConfirmDialog::present(this, u"删除这条素材？"_s, QString(), u"删除"_s, [vm, target] {
        if (vm)
            vm->remove(target);
    });
}

FormConfirmBox *MaterialsPage::confirmBatchDelete()
{
    // Nothing to delete gives no dialog and a null result.
    if (!m_vm->canBatchDelete())
        return nullptr;
    QPointer<MaterialsViewModel> vm(m_vm);
    return ConfirmDialog::present(this, m_vm->batchDeleteQuestion(), QString(), u"删除"_s, [vm] {
        if (vm)
            vm->batchDelete();
    });
}

QMenu *MaterialsPage::rowMenu(int row)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"materialRowMenu"_s);
    // An out-of-range row still gets a menu, but an empty one.
    if (row < 0 || row >= m_vm->rowCount())
        return menu;
    const Material material = m_vm->items().at(row);
    QAction *del = menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"删除"_s, this,
                                   [this, material] { confirmDelete(material); });
    del->setObjectName(u"deleteMaterial"_s);
    QPointer<MaterialsViewModel> vm(m_vm);
    QAction *copy = menu->addAction(Icons::tinted(u"doc.on.doc"_s, QColor(0x0A, 0x84, 0xFF)), u"复制"_s, this,
                                    [vm, material] {
                                        if (vm)
                                            vm->duplicate(material);
                                    });
    copy->setObjectName(u"duplicateMaterial"_s);
    return menu;
}

QMenu *MaterialsPage::assignMenu()
{
    // A standalone menu with the same items as the selection bar's popup.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"materialsAssignMenu"_s);
    fillAssignMenu(menu);
    return menu;
}

void MaterialsPage::fillAssignMenu(QMenu *menu)
{
    QPointer<MaterialsViewModel> vm(m_vm);
    for (const MaterialCategory &c : m_vm->categories()) {
        // The id is copied so each action keeps its own category.
        const qint64 id = c.id;
        menu->addAction(PlainText::menuText(c.name), this, [vm, id] {
            if (vm)
                vm->assign(id);
        });
    }
}

void MaterialsPage::presentAlert(const ResultAlert &alert)
{
    ResultAlertBox::present(alert, this);
}

bool MaterialsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::ContextMenu) {
        const auto *e = static_cast<QContextMenuEvent *>(event);
        const QModelIndex index = m_list->indexAt(e->pos());
        // Only a right-click on a row opens the menu; empty space falls through.
        if (index.isValid()) {
            QMenu *menu = rowMenu(index.row());
            // Each popup deletes itself when closed, since a new menu is built every time.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(e->globalPos());
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = m_list->currentIndex();
        // Keys act only with no modifiers and a current row.
        if (current.isValid() && key->modifiers() == Qt::NoModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
                press(current.row());
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                // Delete asks for confirmation before removing the current row's material.
                confirmDelete(m_vm->items().at(current.row()));
                return true;
            }
        }
    }
    // Keeps the overlay over the list when the viewport changes size.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        placeOverlay();
    return QWidget::eventFilter(watched, event);
}
