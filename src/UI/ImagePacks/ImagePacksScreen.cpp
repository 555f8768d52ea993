/*
 * Builds the image library page and routes every user action to the view model it owns. Sidebar,
 * grid and action-bar signals open dialogs, menus, the preview and the file picker here. Each
 * dialog's answer reaches the view model through a QPointer, so an answer arriving after the model
 * is gone is dropped. The model's pack, selection and state signals drive refreshDetail and
 * refreshTab, which pick the placeholder or the detail page and the tab's page. Packs load once on
 * first show, and colours are reapplied whenever the palette changes.
 */
#include "UI/ImagePacks/ImagePacksScreen.h"

#include "Core/ListLoad.h"
#include "Core/MediaURL.h"
#include "Features/ImagePacks/ImagePackUploads.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Platform/Icons.h"
#include "UI/Form/FormTabs.h"
#include "UI/ImagePacks/PackActionBar.h"
#include "UI/ImagePacks/PackDeleteDialog.h"
#include "UI/ImagePacks/PackGenerationTabs.h"
#include "UI/ImagePacks/PackImageGrid.h"
#include "UI/ImagePacks/PackImagesPane.h"
#include "UI/ImagePacks/PackNameDialog.h"
#include "UI/ImagePacks/PackSidebar.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Media/ImagePreview.h"
#include "UI/Pages/TitleBar.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_vm is the first member, so it exists before the sidebar and both builders, which all take it.
ImagePacksScreen::ImagePacksScreen(QWidget *parent)
    : QWidget(parent)
    , m_vm(new ImagePacksViewModel(this))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"ImagePacksScreen"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new PackSidebar(m_vm, this);
    row->addWidget(m_sidebar);
    row->addWidget(new Hairline(Qt::Vertical, this));
    m_detail = new QStackedWidget(this);
    m_placeholder = buildPlaceholder();
    m_detailPage = buildDetail();
    // The stack holds the placeholder and then the detail page; refreshDetail switches by widget,
    // not by index.
    m_detail->addWidget(m_placeholder);
    m_detail->addWidget(m_detailPage);
    row->addWidget(m_detail, 1);

    connect(m_sidebar, &PackSidebar::newFolderRequested, this, &ImagePacksScreen::openNewFolder);
    connect(m_sidebar, &PackSidebar::renameRequested, this, &ImagePacksScreen::openRenamePack);
    connect(m_sidebar, &PackSidebar::deleteRequested, this, &ImagePacksScreen::openDeletePack);
    // A changed pack list and a changed selection can each alter the title or whether any folder
    // is selected, so both refresh the whole detail.
    connect(m_vm, &ImagePacksViewModel::packsChanged, this, &ImagePacksScreen::refreshDetail);
    connect(m_vm, &ImagePacksViewModel::selectedPackChanged, this, &ImagePacksScreen::refreshDetail);
    connect(m_vm, &ImagePacksViewModel::stateChanged, this, &ImagePacksScreen::refreshTab);
    connect(m_vm, &ImagePacksViewModel::alertRaised, this, &ImagePacksScreen::showAlert);
    // applyColors touches the placeholder labels and the tab row from both builders, so it must
    // run after them; refreshDetail then picks the starting page.
    applyColors();
    refreshDetail();
}

ImagePacksScreen::~ImagePacksScreen() = default;

QWidget *ImagePacksScreen::buildDetail()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"PackDetail"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new TitleBar(QString(), page);
    // A folder's name as it is, never read as markup.
    PlainText::setPlain(m_title->titleLabel());
    column->addWidget(m_title);
    auto *tabRow = new QWidget(page);
    tabRow->setObjectName(u"PackTabRow"_s);
    // Auto-fill makes the tab row paint the Window colour that applyColors sets to the text
    // background.
    tabRow->setAutoFillBackground(true);
    auto *tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(18, 6, 18, 0);
    m_tabs = new FormTabs({u"图片列表"_s, u"提示词列表"_s, u"生图任务"_s}, 0, tabRow);
    tabLayout->addWidget(m_tabs);
    tabLayout->addStretch(1);
    column->addWidget(tabRow);
    m_tabStack = new QStackedWidget(page);
    m_images = new PackImagesPane(m_vm, m_tabStack);
    m_tabStack->addWidget(m_images);
    // Tabs 1 and 2: the prompts and the generation tasks of the folder.
    m_generation = new PackGenerationTabs(m_vm, m_tabs, m_tabStack, this);
    column->addWidget(m_tabStack, 1);

    // A tab click only tells the view model; the stack page is switched in refreshTab, not here.
    connect(m_tabs, &FormTabs::selectionChanged, this, [this](qint64 tab) { m_vm->setDetailTab(int(tab)); });
    PackImageGrid *grid = m_images->grid();
    connect(grid, &PackImageGrid::previewRequested, this, &ImagePacksScreen::openPreview);
    connect(grid, &PackImageGrid::contextMenuRequested, this, &ImagePacksScreen::showTileMenu);
    PackActionBar *bar = m_images->actionBar();
    connect(bar, &PackActionBar::uploadRequested, this, &ImagePacksScreen::openImporter);
    connect(bar, &PackActionBar::deleteRequested, this, &ImagePacksScreen::confirmDeleteSelected);
    // Rename acts only when singleSelected returns an item; otherwise the click does nothing.
    connect(bar, &PackActionBar::renameRequested, this, [this] {
        if (const std::optional<ImagePackItem> item = m_vm->singleSelected())
            openRenameItem(*item);
    });
    return page;
}

// Builds a centred column of the folder symbol, a title and a note between two stretches. The
// symbol's pixmap is set in applyColors so it can follow the palette.
QWidget *ImagePacksScreen::buildPlaceholder()
{
    auto *page = new QWidget(this);
    page->setObjectName(u"PackPlaceholder"_s);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    m_placeholderSymbol = new QLabel(page);
    m_placeholderSymbol->setAlignment(Qt::AlignCenter);
    m_placeholderTitle = new QLabel(u"选择一个文件夹"_s, page);
    m_placeholderTitle->setFont(FormStyle::font(18, QFont::DemiBold));
    m_placeholderNote = new QLabel(u"在左边点一个文件夹，查看和管理里面的图片"_s, page);
    m_placeholderNote->setFont(FormStyle::font(13));
    // Word wrap lets a narrow detail area break the texts into lines instead of demanding more
    // width.
    for (QLabel *l : {m_placeholderTitle, m_placeholderNote}) {
        PlainText::setPlain(l);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    column->addWidget(m_placeholderSymbol);
    column->addSpacing(6);
    column->addWidget(m_placeholderTitle);
    column->addWidget(m_placeholderNote);
    column->addStretch(1);
    return page;
}

bool ImagePacksScreen::showsPlaceholder() const
{
    return m_detail->currentWidget() == m_placeholder;
}

// With a selected pack, the detail page shows and takes the pack's name as its title. Without one,
// the placeholder shows and the title keeps its last text. refreshTab runs either way to keep the
// tabs in step.
void ImagePacksScreen::refreshDetail()
{
    const std::optional<ImagePack> pack = m_vm->pack();
    m_detail->setCurrentWidget(pack ? m_detailPage : m_placeholder);
    if (pack)
        m_title->setTitle(pack->name);
    refreshTab();
}

void ImagePacksScreen::refreshTab()
{
    const int tab = m_vm->detailTab();
    m_tabs->setSelection(tab);
    // Only 1 and 2 get their own pages; any other value, out-of-range ones included, shows page 0,
    // while the tabs still receive the raw value.
    m_tabStack->setCurrentIndex(tab == 1 || tab == 2 ? tab : 0);
}

void ImagePacksScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_started limits loading to the first show, so hiding and showing the page again does not
    // reload.
    if (m_started)
        return;
    m_started = true;
    m_vm->loadPacks();
}

void ImagePacksScreen::showAlert(const ResultAlert &alert)
{
    // The alert is stored before a box is shown, so lastAlert stays readable after its box is
    // closed.
    m_lastAlert = alert;
    // A new outcome replaces the one on screen.
    if (m_alert)
        m_alert->close();
    m_alert = ResultAlertBox::present(alert, this);
}

// The name dialog for the view model's current name target (a new folder, a
// folder or an image renamed), its answer handed to the view model.
void ImagePacksScreen::openNameDialog(const QString &name)
{
    // The title comes from the view model's current name target, so setNameTarget must be called
    // first; each opener below does so.
    auto *dialog = new PackNameDialog(m_vm->nameDialogTitle(), name, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The lambda captures a QPointer rather than the raw model, so an answer arriving after the
    // view model is destroyed is dropped.
    QPointer<ImagePacksViewModel> vm(m_vm);
    connect(dialog, &PackNameDialog::confirmed, this, [vm](const QString &text) {
        if (vm)
            vm->submitName(text);
    });
    // m_nameDialog is a QPointer and reads null once the dialog deletes itself on close.
    m_nameDialog = dialog;
    // open() shows the dialog window-modal and returns at once; the answer arrives only through
    // confirmed.
    dialog->open();
}

void ImagePacksScreen::openNewFolder()
{
    // A default target, with neither pack nor item, stands for a new folder here, and the field
    // starts empty.
    m_vm->setNameTarget({});
    openNameDialog(QString());
}

void ImagePacksScreen::openRenamePack(const ImagePack &pack)
{
    m_vm->setNameTarget({pack, std::nullopt});
    openNameDialog(pack.name);
}

void ImagePacksScreen::openRenameItem(const ImagePackItem &item)
{
    m_vm->setNameTarget({std::nullopt, item});
    openNameDialog(item.name);
}

void ImagePacksScreen::openDeletePack(const ImagePack &pack)
{
    // The folder being deleted is matched by id and left out of the folders handed to the dialog.
    QList<ImagePack> others;
    for (const ImagePack &p : m_vm->packs()) {
        if (p.id != pack.id)
            others.append(p);
    }
    auto *dialog = new PackDeleteDialog(pack, others, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<ImagePacksViewModel> vm(m_vm);
    // The dialog's answer, the pack and an optional destination id, goes to removePack unchanged.
    connect(dialog, &PackDeleteDialog::chosen, this, [vm](const ImagePack &chosen, std::optional<qint64> moveTo) {
        if (vm)
            vm->removePack(chosen, moveTo);
    });
    m_deleteDialog = dialog;
    dialog->open();
}

void ImagePacksScreen::confirmDeleteSelected()
{
    // With nothing selected, no dialog opens. The count in the question is taken now, but
    // deleteSelected acts on whatever is selected when the user confirms.
    const qsizetype count = m_vm->selected().size();
    if (count == 0)
        return;
    QPointer<ImagePacksViewModel> vm(m_vm);
    m_confirm = ConfirmDialog::present(this, u"删除选中的 "_s + QString::number(count) + u" 张图片？"_s,
                                       u"删除后无法恢复。"_s, u"删除"_s, [vm] {
                                           if (vm)
                                               vm->deleteSelected();
                                       });
}

void ImagePacksScreen::openPreview(qint64 id)
{
    // Every listed image's URL is collected in list order, and index becomes id's position. Id 42
    // at position 2 of 5 opens at index 2; an id not listed leaves index 0, the first image.
    QStringList urls;
    int index = 0;
    const QList<ImagePackItem> &items = m_vm->items();
    for (int i = 0; i < items.size(); ++i) {
        urls.append(serverAbsoluteURL(items.at(i).imageURL));
        if (items.at(i).id == id)
            index = i;
    }
    // An empty folder gives the viewer nothing to show, so none opens.
    if (urls.isEmpty())
        return;
    m_preview = ImagePreview::present(this, urls, index);
}

void ImagePacksScreen::openImporter()
{
    // Only one picker may be open at a time, none while an upload runs, and none without a
    // selected folder.
    if (m_importer || m_vm->isUploading() || !m_vm->pack())
        return;
    auto *dialog = new QFileDialog(this, u"上传图片"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    // Each extension is offered in both cases, then the patterns are sorted case-sensitively. With
    // png and jpg, the filter reads 图片 (*.JPG *.PNG *.jpg *.png).
    for (const QString &ext : ImagePackUploads::imageExtensions()) {
        patterns.append(u"*."_s + ext);
        patterns.append(u"*."_s + ext.toUpper());
    }
    patterns.sort();
    dialog->setNameFilter(u"图片 ("_s + patterns.join(u' ') + u")"_s);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<ImagePacksViewModel> vm(m_vm);
    connect(dialog, &QFileDialog::filesSelected, this, [vm](const QStringList &files) {
        if (!vm || files.isEmpty())
            return;
        // The folder is read again when files arrive, so they upload to the folder selected at
        // that moment, or nowhere if none is.
        if (const std::optional<ImagePack> pack = vm->pack())
            vm->upload(files, pack->id);
    });
    // Once the dialog deletes itself on close, this QPointer clears and a new picker may open.
    m_importer = dialog;
    dialog->open();
}

QMenu *ImagePacksScreen::tileMenu(qint64 id)
{
    // An id not in the items model gives a null menu. The item is copied so the actions keep it
    // even if the model changes before one is chosen.
    const ImagePackItem *found = m_vm->itemsModel()->item(id);
    if (!found)
        return nullptr;
    const ImagePackItem item = *found;
    QPointer<ImagePacksViewModel> vm(m_vm);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"packTileMenu"_s);
    const QColor ink = FormStyle::primary(palette());
    menu->addAction(Icons::tinted(u"eye"_s, ink), u"预览"_s, this, [this, id] { openPreview(id); });
    menu->addAction(Icons::tinted(u"star"_s, ink), u"设为封面"_s, this, [vm, item] {
        if (vm)
            vm->setCover(item);
    });
    menu->addAction(Icons::tinted(u"pencil"_s, ink), u"重命名"_s, this, [this, item] { openRenameItem(item); });
    QMenu *moveMenu = menu->addMenu(Icons::tinted(u"folder"_s, ink), u"移动到"_s);
    moveMenu->setObjectName(u"packTileMoveMenu"_s);
    // Each move target's action first makes this image the only selection, then moves the
    // selection. The target id is copied per action rather than referring to the loop variable.
    for (const ImagePack &pack : m_vm->moveTargets()) {
        const qint64 target = pack.id;
        moveMenu->addAction(PlainText::menuText(pack.name), this, [vm, id, target] {
            if (!vm)
                return;
            vm->setSelected({id});
            vm->move(target);
        });
    }
    menu->addSeparator();
    // Delete also makes this image the only selection, then asks through the same confirmation as
    // the action bar.
    menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"删除"_s, this, [this, id] {
        m_vm->setSelected({id});
        confirmDeleteSelected();
    });
    return menu;
}

void ImagePacksScreen::showTileMenu(qint64 id, const QPoint &globalPos)
{
    // A fresh menu is built for every right-click and deletes itself on close, so menus do not
    // accumulate.
    QMenu *menu = tileMenu(id);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void ImagePacksScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The folder pixmap is rendered in a single colour, so a palette change such as light to dark
    // must rebuild it along with the text and tab row colours.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ImagePacksScreen::applyColors()
{
    // The pixmap is rendered at the widget's device pixel ratio so it stays sharp on high-density
    // screens.
    m_placeholderSymbol->setPixmap(Icons::pixmap(u"folder"_s, 44, FormStyle::tertiary(palette()), devicePixelRatioF()));
    FormStyle::setTextColor(m_placeholderTitle, FormStyle::secondary(palette()));
    FormStyle::setTextColor(m_placeholderNote, FormStyle::tertiary(palette()));
    QWidget *tabRow = m_tabs->parentWidget();
    // The tab row's palette is copied and only its Window colour is replaced, so its other colours
    // stay as they were.
    QPalette pal = tabRow->palette();
    pal.setColor(QPalette::Window, FormStyle::textBackground(palette()));
    tabRow->setPalette(pal);
}
