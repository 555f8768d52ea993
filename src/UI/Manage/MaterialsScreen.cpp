/*
 * The material library screen: a paged list over MaterialsViewModel on the left and, through
 * ManageFrame, either a placeholder or a MaterialEditView on the right. Operator actions (search,
 * chips, row clicks, menus, confirmations) become view-model calls, and the model's change and row
 * signals come back as render, which redraws the list side, and renderDetail, which picks what the
 * right side shows. m_mode says what the editor shows; m_kept lets an edit editor stay open when a
 * reload no longer lists its material. Reloads, deletes and copies run as QCoro tasks that
 * re-check QPointer guards after each await.
 */
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Form/FormConfirmBox.h"

#include "Core/ListLoad.h"
#include "Core/ImageStore.h"
#include "Core/ResultAlert.h"
#include "Features/Publishing/MaterialEditModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/MaterialCategoryChips.h"
#include "UI/Look/PlainText.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/ManageListView.h"
#include "UI/Manage/ManagePlaceholder.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Publishing/MaterialEditView.h"
#include "UI/Publishing/MaterialRowContent.h"
#include "UI/Publishing/MaterialsPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QToolButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A material editor's "after save": the list from page 1, then, for a new
// material, the placeholder.
QCoro::Task<void> manageMaterialSaved(QPointer<MaterialsViewModel> vm, std::function<void()> then)
{
    // The model may already be destroyed when the editor's save callback runs; then there is
    // nothing to reload.
    if (!vm)
        co_return;
    QCoro::Task<void> load = vm->reload();
    co_await std::move(load);
    // Checked again after the await because the reload suspends and the model may be gone when it
    // resumes; `then` is empty when an existing material was saved.
    if (vm && then)
        then();
}

} // namespace

MaterialsScreen::MaterialsScreen(QWidget *parent)
    : QWidget(parent)
    , m_vm(new MaterialsViewModel(this))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"MaterialsScreen"_s);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    auto *placeholder = new ManagePlaceholder(u"选择一条素材"_s, u"photo.on.rectangle"_s,
                                              u"从左侧选择素材编辑，或点右上角 + 新建"_s);
    m_frame = new ManageFrame(u"素材库"_s, u"搜索素材标题"_s, u"素材库为空，点右上角 + 新建"_s, placeholder, this);
    fill->addWidget(m_frame);
    m_frame->searchBlock()->setContentsMargins(12, 10, 12, 2);

    TitleBar *bar = m_frame->titleBar();
    m_categoriesButton = barToolButton(u"分类"_s, bar);
    m_categoriesButton->setObjectName(u"manageMaterialsCategories"_s);
    m_categoriesButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_categoriesButton->setText(u"分类"_s);
    m_categoriesButton->setFixedWidth(64);
    bar->addTrailing(m_categoriesButton);
    // Only toggles the model's selecting state; render then relabels this button and hides "+"
    // while selecting.
    m_select = new FormButton(u"选择"_s, FormButton::Look::Plain, [this] { m_vm->setSelecting(!m_vm->isSelecting()); },
                            bar);
    m_select->setObjectName(u"manageMaterialsSelect"_s);
    bar->addTrailing(m_select);
    m_add = barToolButton(u"新建素材"_s, bar);
    m_add->setObjectName(u"manageMaterialsAdd"_s);
    bar->addTrailing(m_add);

    m_chips = new MaterialCategoryChips;
    m_frame->addBelowSearch(m_chips);

    m_list = new ManageListView;
    m_list->setObjectName(u"manageMaterialsList"_s);
    m_list->setModel(m_vm);
    m_rows = new MaterialRowContent(m_list);
    m_rows->setMarksSelection(true);
    m_list->setItemDelegate(m_rows);
    m_frame->setList(m_list);
    // The frame asks this before replacing the editor: a MaterialEditView that is saving or has
    // edits yields a hold from PageHold::from, any other widget none.
    m_frame->setHoldCheck([](QWidget *editor) {
        auto *form = qobject_cast<MaterialEditView *>(editor);
        return form ? PageHold::from(form->model()->isSaving(), form->model()->hasEdits()) : PageHold::Kind::None;
    });
    // The frame gets a getter and a setter for m_mode, so mode changes it decides go through
    // setMode; the third callback redraws the detail and then the list.
    m_frame->setModeSteering(
        this, [this] { return m_mode; }, [this](const ManageMode &mode) { setMode(mode); }, [this] {
            renderDetail();
            render();
        });

    // The batch bar builds its assign menu through this factory. It is also the only place that
    // sets m_assignLabel, which applyColours dereferences, so applyColours must not run before it.
    const auto makeAssign = [this](QWidget *bar) {
        m_assignLabel = new QWidget;
        auto *assignRow = new QHBoxLayout(m_assignLabel);
        assignRow->setContentsMargins(8, 4, 8, 4);
        assignRow->setSpacing(5);
        auto *assignIcon = new QLabel(m_assignLabel);
        assignIcon->setObjectName(u"assignIcon"_s);
        assignRow->addWidget(assignIcon);
        auto *assignText = new QLabel(u"归入分类"_s, m_assignLabel);
        assignText->setObjectName(u"assignText"_s);
        assignText->setTextFormat(Qt::PlainText);
        assignText->setFont(FormStyle::font(13));
        assignRow->addWidget(assignText);
        m_assign = new FormMenu({}, 200, Qt::BottomEdge, m_assignLabel, bar);
        m_assign->setObjectName(u"manageMaterialsAssign"_s);
        m_assign->setAccessibleName(u"归入分类"_s);
        // The items are built each time the menu asks, so categories loaded after construction
        // appear.
        m_assign->setItemsProvider([this] { return assignItems(); });
        return m_assign;
    };
    m_batchBar = new MaterialsSelectionBar(m_vm, u"manageMaterials"_s, QMargins(16, 12, 16, 12), -1, makeAssign,
                                           [this] { confirmBatchDelete(); });
    m_batchBar->setObjectName(u"manageMaterialsBatchBar"_s);
    m_selectAll = m_batchBar->selectAllButton();
    m_batchDelete = m_batchBar->batchDeleteButton();
    m_frame->addBelowList(m_batchBar);

    connect(m_frame->searchBox(), &SearchBoxBase::textChanged, this,
            [this](const QString &text) { m_vm->setSearch(text); });
    // A new search keeps an open editor although the new list may not hold
    // its material: the operator is still editing it.
    connect(m_frame->searchBox(), &SearchBox::submitted, this, [this] {
        keepOpenEditor();
        m_vm->reload();
    });
    connect(m_frame, &ManageFrame::retryRequested, this, [this] { m_vm->reload(); });
    connect(m_chips, &MaterialCategoryChips::picked, this, &MaterialsScreen::pickFilter);
    connect(m_add, &QToolButton::clicked, this, [this] { choose(ManageMode::fresh()); });
    connect(m_categoriesButton, &QToolButton::clicked, this, [this] { openCategories(); });
    connect(m_list, &ManageListView::rowClicked, this, &MaterialsScreen::press);
    connect(m_list, &ManageListView::menuRequested, this, [this](int row, const QPoint &pos) {
        // The menu is built anew on each request and deletes itself when closed, so repeated right
        // clicks do not pile up menus.
        QMenu *menu = contextMenu(row);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_list, &ManageListView::lastRowVisible, this, [this] {
        // No further page is asked for while nothing is listed; the first page comes from
        // firstShow or a reload.
        if (!m_vm->items().isEmpty())
            m_vm->loadMore();
    });
    // A plain change only redraws the list side; row changes also redo the detail, because the
    // edited material may have appeared in or left the list.
    connect(m_vm, &MaterialsViewModel::changed, this, &MaterialsScreen::render);
    const auto rowsChanged = [this] {
        render();
        renderDetail();
    };
    connect(m_vm, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_vm, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_vm, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_vm, &MaterialsViewModel::alertRaised, this,
            [this](const ResultAlert &alert) { m_frame->presentAlert(alert); });
    // Any image that finishes loading repaints the whole list viewport, since it is not known
    // which row shows it.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, m_list->viewport(), qOverload<>(&QWidget::update));

    setTabOrder(m_frame->searchBox()->lineEdit(), m_chips);
    setTabOrder(m_chips, m_list);
    // First draw with the model's initial state, before any data arrives.
    applyColours();
    render();
    renderDetail();
}

MaterialsScreen::~MaterialsScreen()
{
    // m_vm is a child and lives on after this body runs, so its signals are cut here and can no
    // longer reach render or renderDetail on a half-destroyed screen.
    disconnect(m_vm, nullptr, this, nullptr);
}

void MaterialsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The task is not awaited: it runs until its first suspension and then continues on its own.
    firstShow();
}

QCoro::Task<void> MaterialsScreen::firstShow()
{
    // Every showing: the first page when nothing is listed, then the
    // categories.
    QPointer<MaterialsScreen> self(this);
    // Skipped while a load is running, so showing the screen during a load does not start a second
    // first page; categories are loaded on every show.
    if (m_vm->items().isEmpty() && !m_vm->isLoading()) {
        QCoro::Task<void> start = m_vm->start();
        co_await std::move(start);
        // The screen may have been destroyed during the await; m_vm is its child and would be gone
        // too.
        if (!self)
            co_return;
    }
    QCoro::Task<void> categories = m_vm->loadCategories();
    co_await std::move(categories);
}

void MaterialsScreen::setMode(const ManageMode &mode)
{
    // An equal mode is ignored, so repeating a choice neither rebuilds the editor nor drops
    // m_kept.
    if (mode == m_mode)
        return;
    m_mode = mode;
    // m_kept only counts for the mode it was recorded in; any new mode forgets it.
    m_kept.clear();
    renderDetail();
    render();
}

void MaterialsScreen::pickFilter(std::optional<qint64> filter)
{
    // Picking the current chip again does nothing; otherwise the editor closes and the selection
    // empties before the model switches filter.
    if (filter == m_vm->categoryFilter())
        return;
    setMode(ManageMode::none());
    m_vm->clearSelection();
    m_vm->setCategoryFilter(filter);
}

void MaterialsScreen::press(int row)
{
    // Clicks outside the model's rows, such as -1 from an empty area, are ignored.
    if (row < 0 || row >= m_vm->rowCount())
        return;
    const qint64 id = m_vm->items().at(row).id;
    if (m_vm->isSelecting())
        m_vm->toggleSelected(id);
    else
        choose(ManageMode::edit(id));
}

void MaterialsScreen::choose(const ManageMode &mode)
{
    // Goes through the frame, which can hold on unsaved edits; setMode switches at once.
    m_frame->chooseMode(mode);
}

void MaterialsScreen::render()
{
    const bool hasRows = !m_vm->items().isEmpty();
    m_frame->setListState(m_vm->isLoading(), m_vm->error(), hasRows, true, m_vm->copyText());
    m_chips->setCategories(m_vm->categories(), m_vm->uncategorized());
    m_chips->setSelection(m_vm->categoryFilter());

    const bool selecting = m_vm->isSelecting();
    m_select->setText(selecting ? u"完成"_s : u"选择"_s);
    m_select->updateGeometry();
    m_add->setVisible(!selecting);
    m_batchBar->render();
    applyColours();

    // The edited material's row is found by id on every render because reloads and paging move
    // rows; -1 means no highlight, also while selecting or when it is not listed.
    int highlighted = -1;
    if (!selecting && m_mode.kind == ManageMode::Kind::Edit) {
        for (int row = 0; row < m_vm->items().size(); ++row) {
            if (m_vm->items().at(row).id == m_mode.id) {
                highlighted = row;
                break;
            }
        }
    }
    m_list->setHighlightedRow(highlighted);
    m_list->viewport()->update();
}

void MaterialsScreen::renderDetail()
{
    // None shows the placeholder, New an editor with no material; an edit falls through to look
    // its material up in the list.
    switch (m_mode.kind) {
    case ManageMode::Kind::None:
        m_frame->showPlaceholder();
        return;
    case ManageMode::Kind::New:
        m_frame->showEditor(m_mode.identity(), [this] { return makeEditor(m_mode, std::nullopt); });
        return;
    default:
        break;
    }
    const QList<Material> &items = m_vm->items();
    const auto it = std::find_if(items.cbegin(), items.cend(), [this](const Material &m) { return m.id == m_mode.id; });
    // The material is not listed (filtered out, deleted or not paged in). The editor stays only if
    // m_kept was recorded for this very mode and the frame still shows that editor. Example:
    // material 5 is saved with a title the search no longer matches; the reload drops it, but
    // m_kept equals the mode's identity, so editing goes on.
    if (it == items.cend()) {
        if (!m_kept.isEmpty() && m_kept == m_mode.identity() && m_frame->editorIdentity() == m_kept)
            return;
        m_frame->showPlaceholder();
        return;
    }
    // Copied so the editor factory holds its own Material, not an iterator into a list a reload
    // may replace.
    const Material material = *it;
    m_frame->showEditor(m_mode.identity(), [this, material] { return makeEditor(m_mode, material); });
}

QWidget *MaterialsScreen::makeEditor(const ManageMode &mode, const std::optional<Material> &material)
{
    auto *editor = new MaterialEditView(material);
    // The callbacks hold QPointers because the editor may outlive the screen or the model.
    QPointer<MaterialsScreen> page(this);
    QPointer<MaterialsViewModel> vm(m_vm);
    editor->setOnClose([page] {
        if (page)
            page->setMode(ManageMode::none());
    });
    editor->setOnSaved([page, vm, mode] {
        // Only when this editor is still the mode's editor is it marked kept, so the reload that
        // follows does not close it if the list no longer holds its material.
        if (page && mode.kind == ManageMode::Kind::Edit && page->m_mode == mode)
            page->m_kept = mode.identity();
        std::function<void()> then;
        // A new material's editor gives way to the placeholder after the reload, but only if the
        // mode is still the fresh one.
        if (mode.kind == ManageMode::Kind::New) {
            then = [page] {
                if (page && page->m_mode == ManageMode::fresh())
                    page->setMode(ManageMode::none());
            };
        }
        // Returning the task lets the editor await the reload.
        return manageMaterialSaved(vm, then);
    });
    return editor;
}

void MaterialsScreen::keepOpenEditor()
{
    // Nothing is kept when the frame shows a placeholder or another editor than the mode's.
    if (m_mode.kind == ManageMode::Kind::Edit && m_frame->editorIdentity() == m_mode.identity())
        m_kept = m_mode.identity();
}

QList<FormMenuItem> MaterialsScreen::assignItems()
{
    QList<FormMenuItem> items;
    QPointer<MaterialsViewModel> vm(m_vm);
    // assign acts on the model's current selection, which is why assignOne narrows the selection
    // first.
    for (const MaterialCategory &category : m_vm->categories()) {
        const qint64 id = category.id;
        items.append(FormMenuItem::action(category.name, [vm, id] {
            if (vm)
                vm->assign(id);
        }));
    }
    return items;
}

void MaterialsScreen::assignOne(qint64 materialId, qint64 categoryId)
{
    // Replaces any earlier selection with this one material, so the assignment touches only it;
    // the earlier selection is lost.
    m_vm->selectOnly(materialId);
    m_vm->assign(categoryId);
}

QMenu *MaterialsScreen::contextMenu(int row)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"manageMaterialMenu"_s);
    // An out-of-range row gives an empty menu rather than null, so the caller can always set its
    // attribute and pop it up.
    if (row < 0 || row >= m_vm->rowCount())
        return menu;
    // Copied by value into the action lambdas so they still hold it after the list reloads.
    const Material material = m_vm->items().at(row);
    QMenu *assign = menu->addMenu(u"归入分类"_s);
    assign->setObjectName(u"manageMaterialAssignMenu"_s);
    for (const MaterialCategory &category : m_vm->categories()) {
        const qint64 categoryId = category.id;
        const qint64 materialId = material.id;
        assign->addAction(PlainText::menuText(category.name), this,
                          [this, materialId, categoryId] { assignOne(materialId, categoryId); });
    }
    const QPalette &pal = palette();
    menu->addAction(Icons::tinted(u"doc.on.doc"_s, FormStyle::primary(pal, 0.8)), u"复制"_s, this,
                    [this, material] { duplicate(material); });
    QAction *del = menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(pal)), u"删除"_s, this,
                                   [this, material] { confirmDelete(material); });
    del->setObjectName(u"manageMaterialDelete"_s);
    return menu;
}

QCoro::Task<void> MaterialsScreen::duplicate(Material material)
{
    // The copy comes with a reload from page 1; the open editor stays.
    keepOpenEditor();
    // keepOpenEditor ran first because the reload happens inside this request.
    QCoro::Task<void> request = m_vm->duplicate(std::move(material));
    co_await std::move(request);
}

FormConfirmBox *MaterialsScreen::confirmDelete(const Material &material)
{
    // Only one confirmation at a time: an open one is closed with result 0 before the next is
    // presented.
    if (m_confirm)
        m_confirm->done(0);
    QPointer<MaterialsScreen> self(this);
    const Material target = material;
    m_confirm = ConfirmDialog::present(this, u"删除这条素材？"_s, QString(), u"删除"_s, [self, target] {
        if (self)
            self->remove(target);
    });
    return m_confirm;
}

QCoro::Task<void> MaterialsScreen::remove(Material material)
{
    QPointer<MaterialsScreen> self(this);
    const qint64 id = material.id;
    // Deleting the edited material forgets the kept mark so its editor can go; any other delete
    // keeps the open editor through the reload.
    if (m_mode.is(ManageMode::Kind::Edit, id))
        m_kept.clear();
    else
        keepOpenEditor();
    QCoro::Task<bool> request = m_vm->remove(std::move(material));
    const bool removed = co_await std::move(request);
    // On failure, or if the screen is gone, the mode stays as it was.
    if (!self || !removed)
        co_return;
    // Checked again after the await, since the operator may have switched to another material
    // meanwhile.
    if (m_mode.is(ManageMode::Kind::Edit, id))
        setMode(ManageMode::none());
}

FormConfirmBox *MaterialsScreen::confirmBatchDelete()
{
    // Nothing deletable gives null and no dialog.
    if (!m_vm->canBatchDelete())
        return nullptr;
    if (m_confirm)
        m_confirm->done(0);
    QPointer<MaterialsScreen> self(this);
    m_confirm = ConfirmDialog::present(this, m_vm->batchDeleteQuestion(), QString(), u"删除"_s, [self] {
        if (self)
            self->batchDelete();
    });
    return m_confirm;
}

QCoro::Task<void> MaterialsScreen::batchDelete()
{
    QPointer<MaterialsScreen> self(this);
    // The ids are copied before the request, so the check after the await uses the set that was
    // asked for, whatever the selection is then.
    const QSet<qint64> ids = m_vm->selected();
    const bool editedGoes = m_mode.kind == ManageMode::Kind::Edit && ids.contains(m_mode.id);
    if (editedGoes)
        m_kept.clear();
    else
        keepOpenEditor();
    QCoro::Task<bool> request = m_vm->batchDelete();
    const bool removed = co_await std::move(request);
    if (!self || !removed)
        co_return;
    if (m_mode.kind == ManageMode::Kind::Edit && ids.contains(m_mode.id))
        setMode(ManageMode::none());
}

SheetFrame *MaterialsScreen::openCategories()
{
    // When the manager is empty or yields no page, no sheet is shown and null is returned.
    const MaterialsPage::CategoryManager manager = MaterialsPage::categoryManager();
    if (!manager)
        return nullptr;
    QPointer<MaterialsViewModel> vm(m_vm);
    // The manager's callback reloads the materials together with the categories, through a
    // QPointer in case the model is gone.
    QWidget *page = manager([vm] { return MaterialsViewModel::reloadWithCategories(vm); });
    if (!page)
        return nullptr;
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Plain);
    return m_sheet;
}

void MaterialsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Icons are re-tinted and the list repainted so both follow the new palette.
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
        m_list->viewport()->update();
    }
}

void MaterialsScreen::applyColours()
{
    const QPalette &pal = palette();
    const QColor tint = FormStyle::primary(pal, 0.75);
    m_categoriesButton->setIcon(Icons::tinted(u"folder"_s, tint));
    m_add->setIcon(Icons::tinted(u"plus"_s, tint));
    // Accent when the model allows assigning, tertiary otherwise; render calls applyColours, so
    // this follows selection changes.
    const QColor assignColour = m_vm->canAssign() ? FormStyle::accent(pal) : FormStyle::tertiary(pal);
    // Found by the object names given in the batch bar's factory.
    if (auto *icon = m_assignLabel->findChild<QLabel *>(u"assignIcon"_s))
        icon->setPixmap(Icons::pixmap(u"folder"_s, 14, assignColour, devicePixelRatioF()));
    if (auto *text = m_assignLabel->findChild<QLabel *>(u"assignText"_s))
        FormStyle::setTextColor(text, assignColour);
}

#include "moc_MaterialsScreen.cpp"
