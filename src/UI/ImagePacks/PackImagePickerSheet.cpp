/*
 * Builds a picker over a PackImagePickerModel: a bar with cancel and confirm, and a stacked widget
 * whose list page holds one RowButton per folder and whose grid page holds a back button, a count
 * label and a PackPickerGrid over the model's items. The model drives the view: its changed signal
 * runs refresh, which picks the page by whether a pack is open, rebuilds rows when their number
 * differs from the packs and sets spinners and overlay texts, while selectionChanged runs
 * refreshSelection for the confirm button and count. Overlays are free children that placeOverlays
 * positions on refresh, show and resize. Packs load once, on the first show.
 */
#include "UI/ImagePacks/PackImagePickerSheet.h"

#include "Core/MediaURL.h"
#include "Features/ImagePacks/PackImagePickerModel.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/ImagePacks/PackPickerGrid.h"
#include "UI/ImagePacks/PackSheetBar.h"
#include "UI/Look/CachedImage.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/RowButton.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/RowChevron.h"
#include "UI/Pages/SheetFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Side in pixels of the leading square of a folder row, used both for the thumbnail and for the
// drawn well.
constexpr int kPickerThumb = 46;
constexpr int kPickerRowPixels = 120;

// A folder without previews: the orange folder on a gray well.
class PickerFolderWell : public QWidget
{
public:
    explicit PickerFolderWell(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kPickerThumb, kPickerThumb);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The well is a rounded square of radius 8; the symbol box is then centred in it, so with
        // the 46-pixel well and a box of side s the box starts at (46 − s) / 2 on each axis.
        FormStyle::fillRounded(p, QRectF(rect()), 8, FormStyle::gray(0.12));
        const qreal side = FormStyle::symbolBox(20);
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        FormStyle::symbol(p, u"folder.fill"_s, box, NamedColor::orange());
    }
};

// One folder of the list: thumbnail, name, "N 张", chevron.
QWidget *pickerFolderContent(const ImagePack &pack, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(12);
    // Only the first preview is shown; a pack with no previews gets the drawn folder well instead,
    // so every row keeps the same leading square.
    if (!pack.previews.isEmpty()) {
        auto *thumb = new CachedImage(serverAbsoluteURL(pack.previews.first()), CachedImage::ContentMode::Fill,
                                      kPickerRowPixels, CachedImage::grayPlaceholder(0.15), content);
        thumb->setObjectName(u"pickerFolderThumb"_s);
        thumb->setCornerRadius(8);
        thumb->setFixedSize(kPickerThumb, kPickerThumb);
        row->addWidget(thumb);
    } else {
        auto *well = new PickerFolderWell(content);
        well->setObjectName(u"pickerFolderSymbol"_s);
        row->addWidget(well);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(content);
    name->setObjectName(u"pickerFolderName"_s);
    PlainText::setPlain(name);
    name->setFont(FormStyle::font(13.5));
    // The name is elided at 380 pixels while the tooltip keeps the full name, so a long name
    // cannot push the count and chevron out of the row.
    name->setText(QFontMetrics(name->font()).elidedText(pack.name, Qt::ElideRight, 380));
    name->setToolTip(PlainText::toolTip(pack.name));
    auto *count = new QLabel(QString::number(pack.imageCount) + u" 张"_s, content);
    count->setObjectName(u"pickerFolderCount"_s);
    PlainText::setPlain(count);
    count->setFont(FormStyle::font(11));
    // Inside a button the labels would draw in the button's text colour.
    for (QLabel *l : {name, count})
        l->setForegroundRole(QPalette::WindowText);
    texts->addWidget(name);
    texts->addWidget(count);
    row->addLayout(texts);
    // The stretch takes the free width so the chevron always sits at the trailing end.
    row->addStretch(1);
    row->addWidget(new RowChevron(content));
    return content;
}

} // namespace

// The model is parented to the sheet and so lives exactly as long as it. The list page is built
// first so it is the stack's first page and the one shown before any pack opens; m_grid must exist
// before the tileClicked connection, and every widget must exist before applyColors.
PackImagePickerSheet::PackImagePickerSheet(int maxCount, const QString &title, OnConfirm onConfirm, QWidget *parent)
    : QWidget(parent)
    , m_model(new PackImagePickerModel(maxCount, this))
    , m_title(title)
    , m_onConfirm(std::move(onConfirm))
{
    setObjectName(u"PackImagePickerSheet"_s);
    setWindowTitle(title);
    setFixedSize(kSize);
    PageContext::markSelfChrome(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new PackSheetBar(title, this);
    // Escape is bound to cancel, so it closes the sheet without calling onConfirm.
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { closeSheet(); }, m_bar);
    m_cancel->setObjectName(u"pickerCancel"_s);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_confirm = new FormButton(u"确定"_s, FormButton::Look::Primary, [this] { confirm(); }, m_bar);
    m_confirm->setObjectName(u"pickerConfirm"_s);
    m_bar->addLeading(m_cancel);
    m_bar->addTrailing(m_confirm);
    column->addWidget(m_bar);

    m_stack = new QStackedWidget(this);
    buildList();
    buildGrid();
    column->addWidget(m_stack, 1);

    connect(m_model, &PackImagePickerModel::changed, this, &PackImagePickerSheet::refresh);
    connect(m_model, &PackImagePickerModel::selectionChanged, this, &PackImagePickerSheet::refreshSelection);
    // A clicked tile is looked up by id in the items model; an id it no longer holds is ignored,
    // otherwise the model toggles that item in the selection.
    connect(m_grid, &PackPickerGrid::tileClicked, this, [this](qint64 id) {
        if (const ImagePackItem *item = m_model->itemsModel()->item(id))
            m_model->toggle(*item);
    });
    // Colours, page choice and confirm state are set once here so the sheet is right before the
    // model emits anything.
    applyColors();
    refresh();
    refreshSelection();
}

PackImagePickerSheet::~PackImagePickerSheet() = default;

SheetFrame *PackImagePickerSheet::present(QWidget *parent, int maxCount, const QString &title, OnConfirm onConfirm)
{
    // The page is built without a parent and handed to SheetFrame::present, whose frame is
    // returned to the caller.
    auto *page = new PackImagePickerSheet(maxCount, title, std::move(onConfirm));
    return SheetFrame::present(parent, page, SheetFrame::SizeClass::Plain);
}

void PackImagePickerSheet::buildList()
{
    m_listPage = new QWidget(m_stack);
    m_listPage->setObjectName(u"pickerFolderList"_s);
    auto *layout = new QVBoxLayout(m_listPage);
    layout->setContentsMargins(0, 0, 0, 0);
    m_listScroll = new QScrollArea(m_listPage);
    m_listScroll->setFrameShape(QFrame::NoFrame);
    m_listScroll->setWidgetResizable(true);
    m_listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(m_listScroll);
    m_rowsLayout = new QVBoxLayout(inner);
    m_rowsLayout->setContentsMargins(8, 8, 8, 8);
    m_rowsLayout->setSpacing(2);
    // The trailing stretch keeps the rows at the top; rebuildRows inserts each row at its index,
    // which is always before this stretch.
    m_rowsLayout->addStretch(1);
    m_listScroll->setWidget(inner);
    layout->addWidget(m_listScroll);
    // Spinner and message are children of the page but not of its layout, so they float over the
    // scroll area and placeOverlays sets their position.
    m_listSpinner = new Spinner(Spinner::Size::Regular, m_listPage);
    m_listMessage = new QLabel(m_listPage);
    m_listMessage->setObjectName(u"pickerListMessage"_s);
    PlainText::setPlain(m_listMessage);
    m_listMessage->setAlignment(Qt::AlignCenter);
    m_listMessage->setWordWrap(true);
    m_listMessage->setFont(FormStyle::font(13));
    // The message lets clicks pass through to the rows beneath it.
    m_listMessage->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Resizes of this page are watched so the overlays are re-centred.
    m_listPage->installEventFilter(this);
    m_stack->addWidget(m_listPage);
}

void PackImagePickerSheet::buildGrid()
{
    m_gridPage = new QWidget(m_stack);
    m_gridPage->setObjectName(u"pickerFolderScreen"_s);
    auto *layout = new QVBoxLayout(m_gridPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(m_gridPage);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 8, 14, 8);
    m_back = new QPushButton(u"图片库"_s, header);
    m_back->setObjectName(u"pickerBack"_s);
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFont(FormStyle::font(13));
    // Back only asks the model to leave the folder; the page switch follows from the model's
    // changed signal through refresh.
    connect(m_back, &QPushButton::clicked, this, [this] { m_model->back(); });
    m_count = new QLabel(header);
    m_count->setObjectName(u"pickerCount"_s);
    PlainText::setPlain(m_count);
    m_count->setFont(FormStyle::font(12));
    row->addWidget(m_back);
    row->addStretch(1);
    row->addWidget(m_count);
    layout->addWidget(header);

    m_gridArea = new QWidget(m_gridPage);
    auto *areaLayout = new QVBoxLayout(m_gridArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new PackPickerGrid(m_model->itemsModel(), m_gridArea);
    areaLayout->addWidget(m_grid);
    layout->addWidget(m_gridArea, 1);
    m_gridSpinner = new Spinner(Spinner::Size::Regular, m_gridArea);
    // The text is set once; refresh decides visibility through gridOverlayText.
    m_gridEmpty = new QLabel(PackImagePickerModel::emptyFolderText(), m_gridArea);
    m_gridEmpty->setObjectName(u"pickerGridEmpty"_s);
    PlainText::setPlain(m_gridEmpty);
    m_gridEmpty->setFont(FormStyle::font(13));
    m_gridEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Resizes of the grid area re-centre its spinner and empty label.
    m_gridArea->installEventFilter(this);
    m_stack->addWidget(m_gridPage);
}

void PackImagePickerSheet::rebuildRows()
{
    // Old rows are hidden at once and deleted later, so they vanish now while their deletion waits
    // for the event loop.
    for (QWidget *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const QList<ImagePack> &packs = m_model->packs();
    for (int i = 0; i < packs.size(); ++i) {
        // A copy, because the click lambda captures the pack by value and keeps it for as long as
        // the row lives.
        const ImagePack pack = packs.at(i);
        auto *button = new RowButton(nullptr, m_listScroll->widget());
        button->setObjectName(u"pickerFolderRow"_s);
        QWidget *content = pickerFolderContent(pack, button);
        button->setContent(content);
        // The row's content spans it, the chevron at the trailing end.
        button->layout()->setAlignment(content, Qt::Alignment());
        button->setAccessibleName(pack.name);
        // The lambda opens the pack only while the QPointer still holds the model.
        QPointer<PackImagePickerModel> model(m_model);
        connect(button, &QAbstractButton::clicked, this, [model, pack] {
            if (model)
                model->open(pack);
        });
        // Inserting at index i keeps rows in pack order and above the trailing stretch.
        m_rowsLayout->insertWidget(i, button);
        m_rows.append(button);
    }
    // New rows need their name and count labels coloured, which applyColors does by object name.
    applyColors();
}

void PackImagePickerSheet::clickFolder(int row)
{
    // Indexes outside the rows are ignored; a valid one clicks the button, which emits clicked and
    // opens that pack.
    if (row >= 0 && row < m_rows.size())
        static_cast<QAbstractButton *>(m_rows.at(row))->click();
}

bool PackImagePickerSheet::showsGrid() const
{
    return m_stack->currentWidget() == m_gridPage;
}

QString PackImagePickerSheet::listOverlayText() const
{
    // Precedence: while loading the spinner alone shows; then an error's text; then the
    // empty-library text when there are no packs; otherwise nothing.
    if (m_model->isLoading())
        return {};
    if (const std::optional<QString> error = m_model->error())
        return *error;
    return m_model->packs().isEmpty() ? PackImagePickerModel::emptyLibraryText() : QString();
}

bool PackImagePickerSheet::listShowsSpinner() const
{
    return m_model->isLoading();
}

QString PackImagePickerSheet::gridOverlayText() const
{
    // The empty-folder text shows only once items have finished loading and none came back.
    return !m_model->isLoadingItems() && m_model->items().isEmpty() ? PackImagePickerModel::emptyFolderText()
                                                                     : QString();
}

bool PackImagePickerSheet::gridShowsSpinner() const
{
    return m_model->isLoadingItems();
}

void PackImagePickerSheet::refresh()
{
    const std::optional<ImagePack> pack = m_model->pack();
    // An open pack puts its name in the bar and shows the grid; with none the sheet's own title
    // and the folder list return.
    m_bar->setTitle(pack ? pack->name : m_title);
    m_stack->setCurrentWidget(pack ? m_gridPage : m_listPage);
    // Rows are rebuilt only when their number differs from the number of packs.
    if (m_rows.size() != m_model->packs().size())
        rebuildRows();
    m_listSpinner->setVisible(listShowsSpinner());
    const QString message = listOverlayText();
    m_listMessage->setText(message);
    m_listMessage->setVisible(!message.isEmpty());
    m_gridSpinner->setVisible(gridShowsSpinner());
    m_gridEmpty->setVisible(!gridOverlayText().isEmpty());
    // The list message's colour depends on whether there is an error, so colours are reapplied
    // after its text changes.
    applyColors();
    // New texts change the overlays' sizes, so they are re-centred after every refresh.
    placeOverlays();
}

void PackImagePickerSheet::refreshSelection()
{
    // The confirm title and whether it can be pressed both come from the model's selection.
    m_confirm->setText(PlainText::buttonText(m_model->confirmTitle()));
    m_confirm->setEnabled(m_model->canConfirm());
    m_count->setText(m_model->countText());
    m_bar->setTitle(m_bar->title());
}

void PackImagePickerSheet::placeOverlays()
{
    const QRect list = m_listPage->rect();
    m_listSpinner->move(list.center() - QPoint(m_listSpinner->width() / 2, m_listSpinner->height() / 2));
    // The standard padding on every side, the lines centred.
    const int width = std::min(list.width() - 40, 420);
    m_listMessage->setFixedWidth(std::max(40, width));
    m_listMessage->adjustSize();
    m_listMessage->move(list.center() - QPoint(m_listMessage->width() / 2, m_listMessage->height() / 2));
    // Raising keeps the overlays above the scroll area and grid, which are siblings added to
    // layouts.
    m_listSpinner->raise();
    m_listMessage->raise();
    const QRect area = m_gridArea->rect();
    m_gridSpinner->move(area.center() - QPoint(m_gridSpinner->width() / 2, m_gridSpinner->height() / 2));
    m_gridEmpty->adjustSize();
    m_gridEmpty->move(area.center() - QPoint(m_gridEmpty->width() / 2, m_gridEmpty->height() / 2));
    m_gridSpinner->raise();
    m_gridEmpty->raise();
}

bool PackImagePickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the two watched pages move overlays; the event still goes on to the base
    // handler.
    if ((watched == m_listPage || watched == m_gridArea) && event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void PackImagePickerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Overlays are placed on every show, once the pages have their real sizes.
    placeOverlays();
    // Packs are requested only on the first show, so hiding and showing the sheet again does not
    // reload them.
    if (m_started)
        return;
    m_started = true;
    m_model->loadPacks();
}

void PackImagePickerSheet::closeSheet()
{
    // A page close action from the page context is used when there is one; otherwise the widget
    // closes itself.
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
    else
        QWidget::close();
}

void PackImagePickerSheet::confirm()
{
    // Guards the shortcut or a direct call when the selection cannot be confirmed.
    if (!m_model->canConfirm())
        return;
    // Items and callback are copied into locals before closeSheet, so the call after it reads
    // nothing from the sheet's members.
    const QList<ImagePackItem> items = m_model->selected();
    const OnConfirm onConfirm = m_onConfirm;
    closeSheet();
    if (onConfirm)
        onConfirm(items);
}

void PackImagePickerSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours follow palette changes, such as a switch between light and dark.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void PackImagePickerSheet::applyColors()
{
    const QPalette &pal = palette();
    QPalette back = palette();
    back.setColor(QPalette::Window, FormStyle::textBackground(pal));
    back.setColor(QPalette::Base, FormStyle::textBackground(pal));
    // Each of these paints the text background itself, so no parent colour shows through the
    // scroll area, grid or their viewports.
    for (QWidget *w : {static_cast<QWidget *>(m_listScroll), m_listScroll->viewport(), m_listScroll->widget(),
                       static_cast<QWidget *>(m_grid), m_grid->viewport(), m_gridPage, m_listPage}) {
        w->setAutoFillBackground(true);
        w->setPalette(back);
    }
    // The list message is red when the model holds an error, secondary otherwise.
    FormStyle::setTextColor(m_listMessage, m_model->error() ? FormStyle::red(pal) : FormStyle::secondary(pal));
    FormStyle::setTextColor(m_gridEmpty, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_count, FormStyle::secondary(pal));
    // The back button gets the accent both in its palette and through setTextColor, and its
    // chevron icon is drawn in the same colour at the screen's pixel ratio.
    QPalette accent = m_back->palette();
    accent.setColor(QPalette::ButtonText, FormStyle::accent(pal));
    m_back->setPalette(accent);
    FormStyle::setTextColor(m_back, FormStyle::accent(pal));
    m_back->setIcon(QIcon(Icons::pixmap(u"chevron.left"_s, 12, FormStyle::accent(pal), devicePixelRatioF())));
    // Row labels are found by the object names set in pickerFolderContent, so those names must
    // stay in step.
    for (QWidget *row : std::as_const(m_rows)) {
        if (auto *name = row->findChild<QLabel *>(u"pickerFolderName"_s))
            FormStyle::setTextColor(name, FormStyle::primary(pal));
        if (auto *count = row->findChild<QLabel *>(u"pickerFolderCount"_s))
            FormStyle::setTextColor(count, FormStyle::secondary(pal));
    }
}
