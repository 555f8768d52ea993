/*
 * Builds the frame of a management page: a fixed-width list column on the left and a stacked
 * detail on the right, split by a hairline. setListState picks what stands over the list, and
 * placeOverlay centres that overlay by hand whenever the frame or the list area resizes. The
 * detail switches among the placeholder, the detail pane and an empty pane. m_identity lets
 * showEditor keep an editor it already shows, and leaveEditor, followNarrowChoice and chooseMode
 * pass each replacement through the page's hold check and the discard question. A new row menu,
 * alert or discard question closes the one open before it.
 */
#include "UI/Manage/ManageFrame.h"

#include "Core/ResultAlert.h"
#include "Platform/Appearance.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Manage/ManagePlaceholder.h"
#include "UI/Pages/DetailPane.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/ListBanner.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The order of the checks is the rule: rows win, then loading, then failure. For example
// loading=true, failed=true, hasRows=false gives Spinner, and loading=false, failed=true,
// hasRows=true gives None, so with rows the error shows only in the banner.
ManageFrame::Overlay ManageFrame::overlayFor(bool loading, bool failed, bool hasRows)
{
    if (hasRows)
        return Overlay::None;
    if (loading)
        return Overlay::Spinner;
    return failed ? Overlay::Error : Overlay::Empty;
}

ManageFrame::ManageFrame(const QString &title, const QString &searchPrompt, const QString &emptyText,
                         ManagePlaceholder *placeholder, QWidget *parent)
    : QWidget(parent)
    , m_emptyText(emptyText)
    , m_placeholder(placeholder)
{
    setObjectName(u"manageFrame"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_column = new QWidget(this);
    m_column->setObjectName(u"manageColumn"_s);
    // The column never grows; the detail added with stretch 1 takes every extra pixel.
    m_column->setFixedWidth(kColumnWidth);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    m_bar = new TitleBar(title, m_column);
    m_columnLayout->addWidget(m_bar);

    auto *searchRow = new QWidget(m_column);
    searchRow->setObjectName(u"manageSearchBlock"_s);
    m_searchBlock = new QVBoxLayout(searchRow);
    m_searchBlock->setContentsMargins(12, 10, 12, 10);
    m_searchBlock->setSpacing(8);
    m_search = new SearchBox(searchPrompt, false, searchRow);
    m_search->setObjectName(u"manageSearch"_s);
    m_searchBlock->addWidget(m_search);
    m_columnLayout->addWidget(searchRow);

    m_listArea = new QWidget(m_column);
    m_listArea->setObjectName(u"manageListArea"_s);
    m_listLayout = new QVBoxLayout(m_listArea);
    m_listLayout->setContentsMargins(0, 4, 0, 0);
    m_listLayout->setSpacing(0);
    m_footer = new QWidget(m_listArea);
    auto *footerRow = new QHBoxLayout(m_footer);
    footerRow->setContentsMargins(8, 8, 8, 8);
    m_footerSpinner = new Spinner(Spinner::Size::Small, m_footer);
    m_footerSpinner->setObjectName(u"manageFooterSpinner"_s);
    footerRow->addStretch(1);
    footerRow->addWidget(m_footerSpinner);
    footerRow->addStretch(1);
    m_footer->hide();
    m_listLayout->addWidget(m_footer);
    m_columnLayout->addWidget(m_listArea, 1);
    // The list area can change size while the frame does not (a widget added under the list, a
    // filter shown), so its own resizes must re-centre the overlay too.
    m_listArea->installEventFilter(this);

    // The overlay is a child of the list area but is never added to its layout, so it floats over
    // the rows and placeOverlay sets its geometry by hand.
    m_overlay = new QWidget(m_listArea);
    m_overlay->setObjectName(u"manageOverlay"_s);
    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->setContentsMargins(16, 16, 16, 16);
    overlayColumn->setSpacing(8);
    m_overlaySpinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlayColumn->addWidget(m_overlaySpinner, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setObjectName(u"manageOverlayText"_s);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setFont(FormStyle::font(13));
    overlayColumn->addWidget(m_overlayText, 0, Qt::AlignHCenter);
    // Retry here and in the list banner emit the same signal, so the page handles both in one
    // slot.
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { Q_EMIT retryRequested(); }, m_overlay);
    m_retry->setObjectName(u"manageRetry"_s);
    overlayColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_overlay->hide();

    row->addWidget(m_column);
    row->addWidget(new Hairline(Qt::Vertical, this));

    auto *detail = new QWidget(this);
    detail->setObjectName(u"manageDetail"_s);
    m_detail = new QStackedLayout(detail);
    // The frame takes the page's placeholder as a child of the detail, so the placeholder goes
    // with the frame.
    m_placeholder->setParent(detail);
    m_detail->addWidget(m_placeholder);
    m_pane = new DetailPane(false, detail);
    m_detail->addWidget(m_pane);
    m_empty = new QWidget(detail);
    m_empty->setObjectName(u"manageEmptyPane"_s);
    m_detail->addWidget(m_empty);
    // A new frame starts with nothing chosen, which detailState reports as "placeholder".
    m_detail->setCurrentWidget(m_placeholder);
    row->addWidget(detail, 1);

    // One menu serves every row: it opens over the row's button.
    auto *menuLabel = new QWidget;
    // It starts with no entries; openRowMenu fills it for each row before opening it.
    m_rowMenu = new FormMenu({}, kRowMenuWidth, Qt::BottomEdge, menuLabel, this);
    m_rowMenu->setObjectName(u"manageRowMenu"_s);
    m_rowMenu->hide();

    // Sets the overlay text colour for the starting kind, None, which uses the secondary colour.
    applyColours();
}

ManageFrame::~ManageFrame() = default;

void ManageFrame::addFilter(QWidget *filter)
{
    m_searchBlock->addWidget(filter);
}

void ManageFrame::addBelowSearch(QWidget *widget)
{
    // Each widget goes straight above the list area, so widgets added one after another stack in
    // call order between the search block and the list.
    m_columnLayout->insertWidget(m_columnLayout->indexOf(m_listArea), widget);
}

void ManageFrame::setList(QWidget *list)
{
    m_list = list;
    list->setParent(m_listArea);
    m_banner = new ListBanner(u"manage"_s, [this] { Q_EMIT retryRequested(); }, m_listArea);
    // Banner at index 0 and list at index 1 with the stretch, so the footer spinner added in the
    // constructor stays last, under the rows.
    m_listLayout->insertWidget(0, m_banner);
    m_listLayout->insertWidget(1, list, 1);
    // The list is a later child of the list area and would paint over the overlay unless the
    // overlay is raised again.
    m_overlay->raise();
}

void ManageFrame::addBelowList(QWidget *widget)
{
    m_columnLayout->addWidget(widget);
}

void ManageFrame::setListState(bool loading, const std::optional<QString> &error, bool hasRows, bool footer,
                               const QString &copyText)
{
    // Only the presence of an error counts as failure; its text is used by the Error overlay and
    // the banner.
    m_overlayKind = overlayFor(loading, error.has_value(), hasRows);
    const QPalette &pal = palette();
    // The banner exists only after setList, so state set before a list is given shows only in the
    // overlay.
    if (m_banner)
        m_banner->render(hasRows, copyText, error, pal);
    switch (m_overlayKind) {
    case Overlay::None:
        m_overlay->hide();
        break;
    case Overlay::Spinner:
        m_overlaySpinner->show();
        m_overlayText->hide();
        m_retry->hide();
        m_overlay->show();
        break;
    case Overlay::Error:
        m_overlaySpinner->hide();
        // Error is chosen only when error holds a value, so the fallback empty string is never
        // shown.
        m_overlayText->setText(error.value_or(QString()));
        FormStyle::setTextColor(m_overlayText, FormStyle::red(pal));
        m_overlayText->show();
        m_retry->show();
        m_overlay->show();
        break;
    case Overlay::Empty:
        m_overlaySpinner->hide();
        m_overlayText->setText(m_emptyText);
        FormStyle::setTextColor(m_overlayText, FormStyle::secondary(pal));
        m_overlayText->show();
        m_retry->hide();
        m_overlay->show();
        break;
    }
    // The small spinner is for loading more: it needs rows already shown. Loading with no rows
    // gets the overlay spinner instead. For example loading=true, hasRows=true, footer=true shows
    // the footer and Overlay::None.
    m_footer->setVisible(footer && loading && hasRows);
    // Runs after the overlay's parts are shown or hidden, so adjustSize in placeOverlay measures
    // the new text and button.
    placeOverlay();
}

QString ManageFrame::overlayText() const
{
    // isVisibleTo checks visibility relative to the list area, so this works while the frame
    // itself is not yet on screen. It returns an empty string for None and Spinner, where the
    // label is hidden.
    return m_overlay->isVisibleTo(m_listArea) && m_overlayText->isVisibleTo(m_overlay) ? m_overlayText->text()
                                                                                         : QString();
}

bool ManageFrame::showsFooterSpinner() const
{
    return m_footer->isVisibleTo(m_listArea);
}

void ManageFrame::placeOverlay()
{
    // A hidden overlay is skipped; setListState calls this again after it shows one.
    if (!m_overlay->isVisibleTo(m_listArea))
        return;
    // The wrapped text stays 40 px narrower than the list area; std::max keeps the limit at 0 for
    // an area narrower than that.
    m_overlayText->setMaximumWidth(std::max(0, m_listArea->width() - 40));
    m_overlay->adjustSize();
    // Width is capped at the list area's; the height is kept. For example a 420×600 area and a
    // 300×120 overlay give a top-left of (60, 240). An overlay taller than the area gets a
    // negative top.
    const QSize size(std::min(m_overlay->width(), m_listArea->width()), m_overlay->height());
    m_overlay->setGeometry(QRect(QPoint((m_listArea->width() - size.width()) / 2,
                                        (m_listArea->height() - size.height()) / 2),
                                 size));
    m_overlay->raise();
}

void ManageFrame::showPlaceholder()
{
    // Clearing the identity makes the next showEditor build a new editor even for the same record.
    m_identity.clear();
    m_pane->setContent(nullptr);
    m_detail->setCurrentWidget(m_placeholder);
}

void ManageFrame::showEmptyPane()
{
    m_identity.clear();
    m_pane->setContent(nullptr);
    m_detail->setCurrentWidget(m_empty);
}

void ManageFrame::showEditor(const QString &identity, const std::function<QWidget *()> &make)
{
    // An editor is kept only when the identity matches, the pane has content and the pane is on
    // show. The same identity after showPlaceholder or showEmptyPane builds afresh, because those
    // clear m_identity.
    if (identity == m_identity && m_pane->content() && m_detail->currentWidget() == m_pane)
        return;
    m_identity = identity;
    // A null make leaves the pane without content, which detailState reports as "empty" although
    // the pane is current.
    m_pane->setContent(make ? make() : nullptr);
    m_detail->setCurrentWidget(m_pane);
}

PageHold::Kind ManageFrame::editorHold() const
{
    QWidget *shown = editor();
    // With no editor on show, or no check set by the page, nothing holds the editor.
    return shown && m_holdCheck ? m_holdCheck(shown) : PageHold::Kind::None;
}

FormConfirmBox *ManageFrame::leaveEditor(std::function<void()> go)
{
    // A question still open from an earlier call is closed with result 0, so at most one exists
    // and its `go` is dropped.
    if (m_discard)
        m_discard->done(0);
    // None runs `go` now. Busy drops `go` and asks nothing. Edits falls through to the question,
    // which runs `go` only after "放弃修改".
    switch (editorHold()) {
    case PageHold::Kind::None:
        if (go)
            go();
        return nullptr;
    case PageHold::Kind::Busy:
        return nullptr;
    case PageHold::Kind::Edits:
        break;
    }
    // m_discard is a QPointer, so discardQuestion turns null once the box is gone.
    m_discard = PageHold::askToDiscard(this, std::move(go));
    return m_discard;
}

void ManageFrame::followNarrowChoice(QDialog *sheet, const QString &identity, const std::function<void()> &show,
                                     const std::function<void()> &clear)
{
    // Both deferred paths below can run after the frame is deleted; the QPointer turns them into
    // no-ops.
    QPointer<ManageFrame> self(this);
    if (sheet && sheet->isVisible()) {
        // While the sheet is open, the pane lets go of its own copy of the same record only if
        // that copy holds no edits and no save.
        if (!identity.isEmpty() && identity == m_identity && editorHold() == PageHold::Kind::None && clear)
            clear();
        // When the sheet closes, this runs again with no sheet and no `clear`, taking the second
        // path below.
        connect(
            sheet, &QDialog::finished, this,
            [self, identity, show] {
                if (self)
                    self->followNarrowChoice(nullptr, identity, show, {});
            },
            Qt::SingleShotConnection);
        return;
    }
    // An empty identity means the single column opened nothing, so the editor shown stays.
    if (identity.isEmpty() || !show)
        return;
    // Reopening the record already shown first forgets its editor, so `show` builds it afresh and
    // a save made in the sheet appears.
    const bool same = identity == m_identity;
    leaveEditor([self, same, show] {
        if (!self)
            return;
        if (same)
            self->forgetEditor();
        show();
    });
}

void ManageFrame::setModeSteering(QObject *page, std::function<ManageMode()> mode,
                                  std::function<void(const ManageMode &)> setMode, std::function<void()> redraw)
{
    m_modePage = page;
    m_modeShown = std::move(mode);
    m_setMode = std::move(setMode);
    m_redrawMode = std::move(redraw);
}

void ManageFrame::chooseMode(const ManageMode &mode)
{
    // Choosing the mode already shown does nothing, so a click on the current row never asks the
    // discard question.
    if (!m_modeShown || !m_setMode || mode == m_modeShown())
        return;
    // The closure takes its own copy of setMode and the page pointer, so it stays valid if
    // steering is set again before the question is answered.
    leaveEditor([page = m_modePage, setMode = m_setMode, mode] {
        if (page)
            setMode(mode);
    });
}

void ManageFrame::followNarrowRecord(QDialog *sheet, std::optional<qint64> opened)
{
    if (!m_modeShown || !m_setMode || !m_redrawMode)
        return;
    // An opened record maps to its edit mode and identity. None maps to an empty identity, which
    // followNarrowChoice answers by doing nothing once the sheet closes.
    const ManageMode target = opened ? ManageMode::edit(*opened) : ManageMode::none();
    followNarrowChoice(
        sheet, opened ? target.identity() : QString(),
        [page = m_modePage, shown = m_modeShown, setMode = m_setMode, redraw = m_redrawMode, target] {
            if (!page)
                return;
            // If the target is already the mode shown, setMode would change nothing, so redraw
            // draws it again; followNarrowChoice has already forgotten the editor, so it is
            // rebuilt.
            if (shown() == target)
                redraw();
            else
                setMode(target);
        },
        [page = m_modePage, setMode = m_setMode] {
            if (page)
                setMode(ManageMode::none());
        });
}

QString ManageFrame::detailState() const
{
    if (m_detail->currentWidget() == m_placeholder)
        return u"placeholder"_s;
    // The pane with no content counts as "empty", like m_empty itself.
    return m_detail->currentWidget() == m_pane && m_pane->content() ? u"editor"_s : u"empty"_s;
}

QWidget *ManageFrame::editor() const
{
    // The placeholder and empty pane give no editor, so editorHold reports None for them.
    return m_detail->currentWidget() == m_pane ? m_pane->content() : nullptr;
}

void ManageFrame::openRowMenu(QWidget *over, const QRect &anchor, const QList<FormMenuItem> &items)
{
    // An open menu is closed before its entries are replaced.
    if (m_rowMenu->isOpen())
        m_rowMenu->setOpen(false);
    m_rowMenu->setItems(items);
    // The menu is a child of the frame, so the anchor is mapped into frame coordinates. With no
    // `over`, the anchor is taken as already in frame coordinates.
    const QPoint topLeft = over ? over->mapTo(this, anchor.topLeft()) : anchor.topLeft();
    m_rowMenu->setGeometry(QRect(topLeft, anchor.size()));
    m_rowMenu->setOpen(true);
}

QMessageBox *ManageFrame::presentAlert(const ResultAlert &alert)
{
    // The previous alert is closed with result 0, so only one stays on screen.
    if (m_alertBox)
        m_alertBox->done(0);
    m_alertBox = ResultAlertBox::present(alert, this);
    return m_alertBox;
}

void ManageFrame::paintEvent(QPaintEvent *)
{
    // The window's text background, as the root view paints it, also for a
    // page shown on its own.
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
}

void ManageFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame's size changes the list area's, so the overlay is centred again.
    placeOverlay();
}

bool ManageFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; the base class result lets it continue as usual.
    if (watched == m_listArea && event->type() == QEvent::Resize)
        placeOverlay();
    return QWidget::eventFilter(watched, event);
}

void ManageFrame::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Palette changes recolour the overlay text; its icons and label colours are not recomputed
    // elsewhere.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void ManageFrame::applyColours()
{
    const QPalette &pal = palette();
    // Mirrors the colours setListState picks, so a theme switch keeps the error red and every
    // other state secondary.
    if (m_overlayKind == Overlay::Error)
        FormStyle::setTextColor(m_overlayText, FormStyle::red(pal));
    else
        FormStyle::setTextColor(m_overlayText, FormStyle::secondary(pal));
}

#include "moc_ManageFrame.cpp"
