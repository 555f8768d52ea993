/*
 * Stacks three things in one column: a banner, the caller-built list, and a centred spinner row
 * for loading more. A state overlay with a "重试" button lies over the whole area. `render` pushes
 * one load state into the overlay, banner and spinner together. The overlay is placed again after
 * each render, show and resize, so it tracks the area's rectangle.
 */
#include "UI/Pages/PagedListArea.h"

#include "UI/Form/FormButton.h"
#include "UI/Look/ListStateOverlay.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/ListBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The state over the rows is this wide where the list is.
constexpr int kOverlayMinWidth = 360;

} // namespace

PagedListArea::PagedListArea(const Setup &setup, const std::function<QWidget *(QWidget *area)> &makeList,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *listColumn = new QVBoxLayout(this);
    listColumn->setContentsMargins(setup.margins);
    listColumn->setSpacing(0);
    m_banner = new ListBanner(setup.name, setup.retry, this);
    listColumn->addWidget(m_banner);
    // Stretch 1 gives the list all spare height; the banner and the spinner row keep their natural
    // heights.
    listColumn->addWidget(makeList(this), 1);
    m_moreSpinner = new Spinner(Spinner::Size::Small, this);
    m_moreSpinner->setObjectName(setup.name + u"MoreSpinner"_s);
    auto *moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(8, 8, 8, 8);
    moreRow->addStretch(1);
    moreRow->addWidget(m_moreSpinner);
    moreRow->addStretch(1);
    listColumn->addLayout(moreRow);

    // The overlay is a child of the area but is not in the layout, so placeOverlay positions it by
    // hand over `rect()`.
    m_overlay = new ListStateOverlay(this);
    m_overlay->setObjectName(setup.name + u"Overlay"_s);
    m_overlay->textLabel()->setObjectName(setup.name + u"OverlayText"_s);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, setup.retry, m_overlay->buttonRow());
    m_retry->setObjectName(setup.name + u"Retry"_s);
    m_overlay->addButton(m_retry);
    m_emptyText = setup.emptyText;
}

void PagedListArea::render(bool empty, bool loading, const std::optional<QString> &error, bool loadingMore,
                           const QPalette &pal, const QString &copyText)
{
    m_overlay->render(loading, empty, error, m_emptyText, pal);
    // The banner is told whether rows show, the inverse of the `empty` flag that the overlay
    // receives.
    m_banner->render(!empty, copyText, error, pal);
    m_moreSpinner->setVisible(loadingMore);
    placeOverlay();
}

QString PagedListArea::state() const
{
    // A hidden overlay means the rows show alone, which gives "". The retry button tells error
    // from empty, since both of those show text.
    if (!m_overlay->isVisibleTo(this))
        return {};
    if (m_overlay->showsSpinner())
        return u"spinner"_s;
    return m_retry->isVisibleTo(m_overlay) ? u"error"_s : u"empty"_s;
}

QString PagedListArea::overlayText() const
{
    return m_overlay->shownText();
}

bool PagedListArea::showsMoreSpinner() const
{
    return m_moreSpinner->isVisibleTo(this);
}

void PagedListArea::placeOverlay()
{
    m_overlay->place(rect(), kOverlayMinWidth);
}

void PagedListArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeOverlay();
}

void PagedListArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

#include "moc_PagedListArea.cpp"
