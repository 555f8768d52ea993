/*
 * Shows the view model's folder list as a fixed-width column of rows under a title bar and an
 * error banner. A spinner and an empty hint are laid over the scroll area. The view model's
 * signals drive it: packsChanged reconciles the rows by id, selectedPackChanged marks the selected
 * row again, and stateChanged updates the spinner, hint and banner. A click on a row goes back to
 * the view model, while its context menu and the add button go out as signals.
 */
#include "UI/ImagePacks/PackSidebar.h"

#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Platform/Icons.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/TitleBar.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PackSidebar::PackSidebar(ImagePacksViewModel *vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(vm)
{
    setObjectName(u"PackSidebar"_s);
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title = new TitleBar(u"文件夹"_s, this);
    m_add = barToolButton(u"新建文件夹"_s, m_title);
    m_title->addTrailing(m_add);
    column->addWidget(m_title);
    // The banner's callback asks the view model to load the folders again.
    m_banner = new ListBanner(u"packFolders"_s, [this] { m_vm->loadPacks(); }, this);
    column->addWidget(m_banner);
    connect(m_add, &QToolButton::clicked, this, &PackSidebar::newFolderRequested);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(m_scroll);
    list->setObjectName(u"PackSidebarList"_s);
    m_column = new QVBoxLayout(list);
    m_column->setContentsMargins(0, 6, 0, 6);
    m_column->setSpacing(2);
    // Rows are inserted by index ahead of this stretch, which keeps them packed at the top.
    m_column->addStretch(1);
    m_scroll->setWidget(list);
    column->addWidget(m_scroll, 1);

    // The spinner and hint are children of the scroll area but outside its layout, so placeOverlay
    // positions them by hand.
    m_spinner = new Spinner(Spinner::Size::Regular, m_scroll);
    m_empty = new QLabel(emptyText(), m_scroll);
    PlainText::setPlain(m_empty);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(FormStyle::font(13));
    m_empty->setWordWrap(true);

    connect(vm, &ImagePacksViewModel::packsChanged, this, &PackSidebar::rebuild);
    connect(vm, &ImagePacksViewModel::selectedPackChanged, this, &PackSidebar::refreshSelection);
    connect(vm, &ImagePacksViewModel::stateChanged, this, &PackSidebar::refreshOverlay);
    applyColors();
    // rebuild ends with refreshSelection and refreshOverlay, so the first paint already matches
    // the view model.
    rebuild();
}

QString PackSidebar::emptyText()
{
    return u"还没有文件夹\n点右上角新建，比如「教育优惠」"_s;
}

PackFolderRow *PackSidebar::row(qint64 packId) const
{
    for (PackFolderRow *r : m_rows) {
        if (r->pack().id == packId)
            return r;
    }
    return nullptr;
}

void PackSidebar::rebuild()
{
    const QList<ImagePack> &packs = m_vm->packs();
    QList<PackFolderRow *> kept;
    // The drop callback holds the view model through a QPointer, so a drop after the view model is
    // gone returns false.
    QPointer<ImagePacksViewModel> vm(m_vm);
    for (int i = 0; i < packs.size(); ++i) {
        const ImagePack &pack = packs.at(i);
        PackFolderRow *r = row(pack.id);
        if (r) {
            // Each matched row is taken out of m_rows, so what is left there after the loop are
            // rows whose folder is gone.
            m_rows.removeOne(r);
            r->setPack(pack);
        } else {
            r = new PackFolderRow(
                pack,
                [](const QMimeData *mime, bool own) { return ImagePacksViewModel::acceptsDrag(mime, own); },
                [vm](const QMimeData *mime, bool own, qint64 packId) { return vm && vm->drop(mime, own, packId); },
                m_column->parentWidget());
            r->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(r, &PackFolderRow::clicked, this, [this, r] { m_vm->setSelectedPack(r->pack().id); });
            connect(r, &QWidget::customContextMenuRequested, this,
                    [this, r](const QPoint &pos) { showMenu(r, r->mapToGlobal(pos)); });
        }
        kept.append(r);
        // Removing and reinserting at i puts every row in the view model's order; a new row is
        // simply inserted.
        m_column->removeWidget(r);
        m_column->insertWidget(i, r);
    }
    for (PackFolderRow *gone : std::as_const(m_rows))
        gone->deleteLater();
    m_rows = kept;
    refreshSelection();
    refreshOverlay();
}

void PackSidebar::refreshSelection()
{
    const std::optional<qint64> selected = m_vm->selectedPack();
    for (PackFolderRow *r : std::as_const(m_rows))
        r->setSelected(selected && *selected == r->pack().id);
}

void PackSidebar::refreshOverlay()
{
    const bool none = m_vm->packs().isEmpty();
    // The spinner shows only while loading with no folders yet; once folders exist, a reload keeps
    // them on screen without it.
    m_spinner->setVisible(none && m_vm->isLoading());
    // A failed load speaks in the strip, over the folders or none.
    const std::optional<QString> error = m_vm->packsError();
    // The hint appears only when the list is empty, nothing is loading and no load failed, so it
    // never sits beside the spinner or an error.
    m_empty->setVisible(none && !m_vm->isLoading() && !error);
    m_banner->render(true, {}, m_vm->isLoading() ? std::nullopt : error, palette());
    placeOverlay();
}

void PackSidebar::placeOverlay()
{
    const QRect area = m_scroll->rect();
    // The spinner is centred over the scroll area. The hint spans its width less 16 on each side
    // (at least 10) and is centred vertically after adjustSize fits its wrapped height.
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
    const int width = area.width() - 32;
    m_empty->setFixedWidth(std::max(10, width));
    m_empty->adjustSize();
    m_empty->move(16, area.center().y() - m_empty->height() / 2);
    // Raised so both stay above the scroll area's viewport.
    m_spinner->raise();
    m_empty->raise();
}

void PackSidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void PackSidebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        refreshOverlay();
    }
}

void PackSidebar::applyColors()
{
    m_add->setIcon(Icons::tinted(u"folder.badge.plus"_s, FormStyle::primary(palette(), 0.8)));
    FormStyle::setTextColor(m_empty, FormStyle::secondary(palette()));
    QPalette pal = m_scroll->palette();
    pal.setColor(QPalette::Window, FormStyle::textBackground(palette()));
    m_scroll->setPalette(pal);
    // The viewport paints the text background, and the list widget inside stays transparent so
    // that colour shows through.
    m_scroll->viewport()->setAutoFillBackground(true);
    m_scroll->viewport()->setPalette(pal);
    m_scroll->widget()->setAutoFillBackground(false);
}

void PackSidebar::showMenu(PackFolderRow *row, const QPoint &globalPos)
{
    // The pack is copied, so the menu actions keep their folder even if a rebuild deletes the row
    // while the menu is open.
    const ImagePack pack = row->pack();
    auto *menu = new QMenu(this);
    // popup returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Icons::icon(u"pencil"_s), u"重命名"_s, this, [this, pack] { Q_EMIT renameRequested(pack); });
    menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"删除文件夹"_s, this,
                    [this, pack] { Q_EMIT deleteRequested(pack); });
    menu->popup(globalPos);
}
