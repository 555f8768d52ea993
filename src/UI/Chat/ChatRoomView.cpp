/*
 * Hosts one conversation's chat room inside a widget that outlives it. `open` builds a
 * `ChatRoomController` and a fresh widget tree for each new account-and-conversation identity, and
 * `teardown` closes the old tree and schedules it for deletion. The controller opens only while
 * the view is visible: either straight from `open`, or later from `showEvent`, while a
 * non-spontaneous hide closes it. Pictures come from the file chooser or a drop and are read or
 * encoded on a worker thread through a `QFutureWatcher`. They join the controller's pending images
 * only if that controller is still the current one. Whether the buyer panel shows is kept in
 * `QSettings` under one key, read by every view.
 */
#include "UI/Chat/ChatRoomView.h"

#include "UI/Look/FileFolder.h"

#include "Core/ChatStore.h"
#include "Core/ToastCenter.h"
#include "Core/ChatImageFiles.h"
#include "Features/Chat/ChatRoomController.h"
#include "UI/Chat/BuyerOrdersSheet.h"
#include "UI/Chat/ChatCardIssue.h"
#include "UI/Chat/BuyerPanel.h"
#include "UI/Chat/ChatComposer.h"
#include "UI/Chat/ChatRoomHeader.h"
#include "UI/Chat/ConnectionBanner.h"
#include "UI/Chat/DropOverlay.h"
#include "UI/Chat/MessageList.h"
#include "UI/Chat/MessageMenuOverlay.h"
#include "UI/Chat/SendTextView.h"
#include "UI/Chat/StoreMessageMedia.h"
#include "UI/Media/ImagePreview.h"
#include "UI/Media/VideoPreview.h"
#include "UI/QuickReply/ImagesManagerSheet.h"
#include "UI/QuickReply/PhrasesManagerSheet.h"
#include "UI/Look/ResultAlertBox.h"
#include "Platform/Appearance.h"
#include "UI/Look/Hairline.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace {

// Keeps only URLs that point at local files and drops remote ones. Null data, or data without
// URLs, gives an empty list.
QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// A drag qualifies when it carries at least one local path of any type, or an image payload. File
// contents are checked only when the drop lands.
bool carriesPictures(const QMimeData *data)
{
    return data && (!localFiles(data).isEmpty() || data->hasImage());
}

} // namespace

// Starts with an empty zero-margin column; `build` later adds the room widget into it. The view
// owns a fallback `StoreMessageMedia`, so the message list has a media source before any
// `setMedia` call.
ChatRoomView::ChatRoomView(ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ownMedia = new StoreMessageMedia(this);
    m_media = m_ownMedia;
}

// The controller is a child of the view and goes with it, but it is closed here first.
ChatRoomView::~ChatRoomView()
{
    if (m_controller)
        m_controller->close();
}

// Defaults to shown while the key has never been written.
bool ChatRoomView::infoShown() const { return QSettings().value(kShowInfoKey, true).toBool(); }

// The value is written before `syncPanel` runs, because `syncPanel` reads the setting back.
void ChatRoomView::setInfoShown(bool shown)
{
    QSettings().setValue(kShowInfoKey, shown);
    syncPanel();
}

// Passing null falls back to the view's own `StoreMessageMedia`. A list that already exists is
// switched at once, and `build` hands the media to later lists.
void ChatRoomView::setMedia(MessageMedia *media)
{
    m_media = media ? media : m_ownMedia;
    if (m_list)
        m_list->setMedia(m_media);
}

void ChatRoomView::open(const QString &accountId, const Conversation &conv)
{
    // The identity joins the account id and cid with '|', so account "a1" and cid "c9" give
    // "a1|c9". A match while a controller exists keeps the current room, so picking the same
    // conversation again resets nothing.
    const QString identity = accountId + u'|' + conv.cid;
    if (identity == m_identity && m_controller)
        return;
    teardown();
    m_identity = identity;
    ChatAccount account;
    account.accountId = accountId;
    // With no store, or an account the store does not know, the room gets an account carrying only
    // its id.
    if (m_store) {
        if (const std::optional<ChatAccount> known = m_store->account(accountId))
            account = *known;
    }
    // The controller must exist before `build`, because every child widget takes it in its
    // constructor.
    m_controller = new ChatRoomController(m_store, account, conv, this);
    build();
    // A hidden view leaves the controller unopened until `showEvent`.
    if (isVisible()) {
        m_controller->open();
        m_controller->startBuyerLookups();
        // The composer takes the keyboard when a room shows.
        QTimer::singleShot(0, m_composer->textView(), &SendTextView::requestFocus);
    }
}

// Clearing the identity makes the next `open` of the same conversation build a new room.
void ChatRoomView::clear()
{
    teardown();
    m_identity.clear();
}

// The order matters. Alert and chooser are closed while their owners still exist. Then the
// controller is closed and its connections to this view are cut, so nothing it emits from here on
// reaches `showAlert`. Widgets and controller are deleted later. Every pointer is nulled so
// `syncPanel`, `layoutOverlays` and the drag handlers see no room.
void ChatRoomView::teardown()
{
    if (m_alertBox)
        m_alertBox->close();
    if (m_chooser)
        m_chooser->close();
    if (m_controller) {
        m_controller->close();
        disconnect(m_controller, nullptr, this, nullptr);
    }
    // Later, not now: the call may come from inside one of the room's own
    // handlers.
    if (m_room) {
        m_room->hide();
        m_room->deleteLater();
    }
    if (m_drop) {
        m_drop->hide();
        m_drop->deleteLater();
    }
    if (m_controller)
        m_controller->deleteLater();
    m_room = nullptr;
    m_controller = nullptr;
    m_column = nullptr;
    m_header = nullptr;
    m_banner = nullptr;
    m_list = nullptr;
    m_composer = nullptr;
    m_panel = nullptr;
    m_panelDivider = nullptr;
    m_menuOverlay = nullptr;
    m_drop = nullptr;
}

// Lays out the room as a row. The left column holds header, hairline, connection banner, the
// stretching message list, hairline and composer; `syncPanel` adds the buyer panel to the right.
// The menu overlay is parented to the room. The drop overlay is parented to the view itself and
// sized by `layoutOverlays`.
void ChatRoomView::build()
{
    m_room = new QWidget(this);
    layout()->addWidget(m_room);
    auto *row = new QHBoxLayout(m_room);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_column = new QWidget(m_room);
    // `kChatMinWidth` (380) keeps the chat column usable when the buyer panel takes space beside
    // it.
    m_column->setMinimumWidth(kChatMinWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new ChatRoomHeader(m_controller, m_column);
    column->addWidget(m_header);
    column->addWidget(new Hairline(Qt::Horizontal, m_column));
    m_banner = new ConnectionBanner(m_store, m_controller->account().accountId, m_column);
    column->addWidget(m_banner);
    m_list = new MessageList(m_controller, m_column);
    m_list->setMedia(m_media);
    column->addWidget(m_list, 1);
    column->addWidget(new Hairline(Qt::Horizontal, m_column));
    m_composer = new ChatComposer(m_controller, m_column);
    column->addWidget(m_composer);
    row->addWidget(m_column, 1);

    m_menuOverlay = new MessageMenuOverlay(m_room, m_controller);
    // Over the whole room, the buyer panel included.
    m_drop = new DropOverlay(this);

    // The connection's context is the controller, so it ends when either the header or the
    // controller is destroyed.
    connect(m_header, &ChatRoomHeader::refreshRequested, m_controller, [c = m_controller] { c->load(false); });
    // Flips whatever is stored rather than the header's own state.
    connect(m_header, &ChatRoomHeader::infoToggled, this, [this] { setInfoShown(!infoShown()); });
    connect(m_list, &MessageList::imageTapped, this,
            [this](const QString &url) { ImagePreview::present(this, QStringList{url}, 0); });
    connect(m_list, &MessageList::videoTapped, this,
            [this](const QString &url) { VideoPreview::present(this, url); });
    connect(m_composer, &ChatComposer::picturesRequested, this, &ChatRoomView::choosePictures);
    // The live conversation is read at click time, so the sheet gets the current buyer id and cid.
    connect(m_composer, &ChatComposer::ordersRequested, this, [this] {
        const Conversation conv = m_controller->live();
        BuyerOrdersSheet::open(this, m_controller->account().accountId, conv.otherUserId, conv.cid);
    });
    connect(m_composer, &ChatComposer::issueCardRequested, this, &ChatRoomView::issueCard);
    connect(m_composer, &ChatComposer::cardsRequested, this, [this] {
        const Conversation conv = m_controller->live();
        ChatCardIssue::manage(this, m_controller->account().accountId, conv.otherUserId, conv.cid);
    });
    connect(m_composer, &ChatComposer::quickImageManagerRequested, this,
            [this] { ImagesManagerSheet::present(this); });
    connect(m_composer, &ChatComposer::phraseManagerRequested, this,
            [this] { PhrasesManagerSheet::present(this); });
    connect(m_controller, &ChatRoomController::alertChanged, this, &ChatRoomView::showAlert);
    // Must run after `m_menuOverlay` and `m_drop` exist, since `syncPanel` raises both without
    // null checks.
    syncPanel();
    layoutOverlays();
    m_room->show();
}

// Reconciles the buyer panel with the setting. A missing panel is created (with its divider) at
// the row's right end when shown; an existing one is destroyed when hidden. Otherwise only the
// overlays are raised. The header mirrors the setting even when there is no room. Raising the
// overlays last keeps a newly added panel from covering them.
void ChatRoomView::syncPanel()
{
    const bool shown = infoShown();
    if (m_header)
        m_header->setInfoShown(shown);
    if (!m_room)
        return;
    // The cast relies on `build` having given `m_room` a `QHBoxLayout`.
    auto *row = static_cast<QHBoxLayout *>(m_room->layout());
    if (shown && !m_panel) {
        m_panelDivider = new Hairline(Qt::Vertical, m_room);
        m_panel = new BuyerPanel(m_controller, m_room);
        row->addWidget(m_panelDivider);
        row->addWidget(m_panel);
        m_panelDivider->show();
        m_panel->show();
    } else if (!shown && m_panel) {
        // Hiding discards the panel with its state; showing makes a new one.
        m_panel->hide();
        m_panelDivider->hide();
        m_panel->deleteLater();
        m_panelDivider->deleteLater();
        m_panel = nullptr;
        m_panelDivider = nullptr;
    }
    m_menuOverlay->raise();
    m_drop->raise();
}

// The alert is copied before presenting, and any earlier box is closed, so only one shows. On
// dismissal the controller's alert is cleared only if it still carries the same id, so a newer
// alert posted meanwhile survives. The controller is held through a `QPointer` because the box can
// outlive the room.
void ChatRoomView::showAlert()
{
    if (!m_controller || !m_controller->alert())
        return;
    const ResultAlert alert = *m_controller->alert();
    if (m_alertBox)
        m_alertBox->close();
    const QPointer<ChatRoomController> controller(m_controller);
    m_alertBox = ResultAlertBox::present(alert, this, {}, [controller, id = alert.id] {
        if (controller && controller->alert() && controller->alert()->id == id)
            controller->setAlert(std::nullopt);
    });
}

void ChatRoomView::issueCard()
{
    const Conversation conv = m_controller->live();
    ChatCardTarget target;
    target.accountId = m_controller->account().accountId;
    target.cid = conv.cid;
    target.buyerId = conv.otherUserId;
    // The buyer name falls back to the id: an empty `otherUserName` with id "u42" gives "u42".
    target.buyerName = conv.otherUserName.isEmpty() ? conv.otherUserId : conv.otherUserName;
    QPointer<ChatRoomController> controller(m_controller);
    // The first callback hands each sent code to the controller as sent text; the second runs
    // `reconcileAfterSend`. Both do nothing once the controller is gone.
    ChatCardIssue::issue(
        this, target,
        [controller](const QString &code) {
            if (controller)
                controller->acceptSentText(code);
        },
        [controller] {
            if (controller)
                controller->reconcileAfterSend();
        });
}

// One chooser at a time: a second request raises the open one. The dialog deletes itself on close,
// which nulls the `QPointer` `m_chooser`. Picked files go through `FileFolder::remember` and are
// added with `mustDecode` false, leaving the type check to the name filter.
void ChatRoomView::choosePictures()
{
    if (m_chooser) {
        m_chooser->raise();
        return;
    }
    auto *chooser = new QFileDialog(this, u"选择图片"_s);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFiles);
    chooser->setNameFilter(u"图片 (*.png *.jpg *.jpeg *.gif *.heic *.webp *.bmp *.tif *.tiff)"_s);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setDirectory(FileFolder::start());
    connect(chooser, &QFileDialog::filesSelected, this, [this](const QStringList &files) {
        FileFolder::remember(files);
        addPictureFiles(files, false);
    });
    m_chooser = chooser;
    chooser->open();
}

// Reads on a worker thread through `ChatImageFiles::read`. The watcher is parented to the view and
// deletes itself once finished. A result is dropped when the captured controller is gone or is no
// longer `m_controller`. Skipped files raise a toast. `picturesAdded` reports the number of images
// added, which can be zero.
void ChatRoomView::addPictureFiles(const QStringList &paths, bool mustDecode)
{
    if (paths.isEmpty() || !m_controller)
        return;
    auto *watcher = new QFutureWatcher<ChatImageFiles::Result>(this);
    const QPointer<ChatRoomController> controller(m_controller);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, controller] {
        watcher->deleteLater();
        const ChatImageFiles::Result result = watcher->result();
        if (!controller || controller != m_controller)
            return; // another conversation by now
        controller->addPendingImages(result.images);
        if (!result.skipped.isEmpty())
            ToastCenter::shared().show(ChatImageFiles::skippedText(result), u"exclamationmark.triangle.fill"_s);
        Q_EMIT picturesAdded(int(result.images.size()));
    });
    watcher->setFuture(ChatImageFiles::read(paths, mustDecode));
}

// Opens the controller the first time the view shows after `open`, or again after a
// non-spontaneous hide closed it. It repeats the steps `open` takes when visible.
void ChatRoomView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_controller && !m_controller->isOpen()) {
        m_controller->open();
        m_controller->startBuyerLookups();
        QTimer::singleShot(0, m_composer->textView(), &SendTextView::requestFocus);
    }
}

// The room's widgets stay built; `showEvent` reopens the controller when the view comes back.
void ChatRoomView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window still shows its room; only a real hide closes it.
    if (!event->spontaneous() && m_controller)
        m_controller->close();
}

void ChatRoomView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
}

// Only the drop overlay is placed by hand; it covers the whole view, buyer panel included.
void ChatRoomView::layoutOverlays()
{
    if (m_drop)
        m_drop->setGeometry(rect());
}

// Ignoring the drag on enter means this view takes no part in it. An accepted drag shows the
// overlay, sized to the view first.
void ChatRoomView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_controller || !carriesPictures(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    layoutOverlays();
    m_drop->show();
    m_drop->raise();
}

// The same check runs on every move; the overlay's visibility is left alone here.
void ChatRoomView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_controller && carriesPictures(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ChatRoomView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    if (m_drop)
        m_drop->hide();
}

void ChatRoomView::dropEvent(QDropEvent *event)
{
    // The overlay hides before the drop is handled, whether or not the drop is taken.
    if (m_drop)
        m_drop->hide();
    if (takeDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Files win over image data: when any local path is present, the image payload is ignored. Picture
// files are added with `mustDecode` true. An image payload that converts to a null `QImage` still
// returns true with nothing added.
bool ChatRoomView::takeDrop(const QMimeData *data)
{
    if (!m_controller || !carriesPictures(data))
        return false;
    const QStringList paths = localFiles(data);
    if (!paths.isEmpty()) {
        // Only files whose bytes decode as a picture join the composer.
        addPictureFiles(paths, true);
        return true;
    }
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return true;
    // `SendTextView::encodePicture` runs on a worker thread. An empty result, a deleted controller
    // or a switched room discards the encoded image. Otherwise one image is added and
    // `picturesAdded(1)` fires.
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    const QPointer<ChatRoomController> controller(m_controller);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, controller] {
        watcher->deleteLater();
        const QByteArray png = watcher->result();
        if (!controller || controller != m_controller || png.isEmpty())
            return;
        controller->addPendingImages({png});
        Q_EMIT picturesAdded(1);
    });
    watcher->setFuture(QtConcurrent::run(&SendTextView::encodePicture, image));
    return true;
}
