#include "UI/Pages/PagedListArea.h"

#include "UI/Form/MFButton.h"
#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

PagedListArea::PagedListArea(const Setup &setup, const std::function<QWidget *(QWidget *area)> &makeList,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *listColumn = new QVBoxLayout(this);
    listColumn->setContentsMargins(setup.margins);
    listColumn->setSpacing(0);
    listColumn->addWidget(makeList(this), 1);
    m_moreSpinner = new MacSpinner(MacSpinner::Size::Small, this);
    m_moreSpinner->setObjectName(setup.name + u"MoreSpinner"_s);
    auto *moreRow = new QHBoxLayout;
    moreRow->setContentsMargins(8, 8, 8, 8);
    moreRow->addStretch(1);
    moreRow->addWidget(m_moreSpinner);
    moreRow->addStretch(1);
    listColumn->addLayout(moreRow);

    m_overlay = new QWidget(this);
    m_overlay->setObjectName(setup.name + u"Overlay"_s);
    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->setContentsMargins(16, 16, 16, 16);
    overlayColumn->setSpacing(8);
    m_overlaySpinner = new MacSpinner(MacSpinner::Size::Regular, m_overlay);
    overlayColumn->addWidget(m_overlaySpinner, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setObjectName(setup.name + u"OverlayText"_s);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setFont(MFStyle::font(13));
    overlayColumn->addWidget(m_overlayText, 0, Qt::AlignHCenter);
    m_retry = new MFButton(u"重试"_s, MFButton::Look::Plain, setup.retry, m_overlay);
    m_retry->setObjectName(setup.name + u"Retry"_s);
    overlayColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_emptyText = setup.emptyText;
}

void PagedListArea::render(bool empty, bool loading, const std::optional<QString> &error, bool loadingMore,
                           const QPalette &pal)
{
    if (empty && loading) {
        m_overlaySpinner->show();
        m_overlayText->hide();
        m_retry->hide();
        m_overlay->show();
    } else if (empty && error) {
        m_overlaySpinner->hide();
        m_overlayText->setText(*error);
        MFStyle::setTextColor(m_overlayText, MFStyle::red(pal));
        m_overlayText->show();
        m_retry->show();
        m_overlay->show();
    } else if (empty) {
        m_overlaySpinner->hide();
        m_overlayText->setText(m_emptyText);
        MFStyle::setTextColor(m_overlayText, MFStyle::secondary(pal));
        m_overlayText->show();
        m_retry->hide();
        m_overlay->show();
    } else {
        m_overlay->hide();
    }
    m_moreSpinner->setVisible(loadingMore);
    placeOverlay();
}

QString PagedListArea::state() const
{
    if (!m_overlay->isVisibleTo(this))
        return {};
    if (m_overlaySpinner->isVisibleTo(m_overlay))
        return u"spinner"_s;
    return m_retry->isVisibleTo(m_overlay) ? u"error"_s : u"empty"_s;
}

QString PagedListArea::overlayText() const
{
    return m_overlayText->isVisibleTo(m_overlay) ? m_overlayText->text() : QString();
}

bool PagedListArea::showsMoreSpinner() const
{
    return m_moreSpinner->isVisibleTo(this);
}

void PagedListArea::placeOverlay()
{
    if (!m_overlay->isVisibleTo(this))
        return;
    m_overlayText->setMaximumWidth(std::max(0, width() - 24));
    m_overlay->adjustSize();
    const QSize size(std::min(m_overlay->width(), width()), m_overlay->height());
    m_overlay->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    m_overlay->raise();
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
