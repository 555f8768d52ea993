/*
 * Builds the AI generation log page: a title bar with a refresh button, a row of filter pills, a
 * banner for load errors, a scrolling column of GenerationLogCard widgets, and a hand-placed
 * overlay over the list area for the spinner, empty and error states. Every model change goes
 * through render. render marks the active pill, rebuilds the cards only when the shown entries
 * differ, feeds the banner and picks the overlay state. The first showing starts the first load,
 * and refresh, F5 and the banner's retry each load again.
 */
#include "UI/Publishing/GenerationLogsView.h"

#include "Core/ListLoad.h"
#include "Features/Publishing/GenerationLogsModel.h"
#include "Platform/Icons.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Look/FilterPill.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Publishing/GenerationLogCard.h"
#include "UI/Pages/ListBanner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One filter pill: the value handed to the model's setFilter and the pill's caption. The empty
// value is the 全部 chip.
struct LogChip
{
    QString value;
    QString title;
};

// Built once on first call. render indexes this list in step with m_chips, so its order must stay
// the order in which the constructor made the pills.
const QList<LogChip> &logChips()
{
    static const QList<LogChip> chips = {{QString(), u"全部"_s}, {u"image"_s, u"AI 生图"_s}, {u"copy"_s, u"AI 文案"_s}};
    return chips;
}

} // namespace

GenerationLogsView::GenerationLogsView(QWidget *parent)
    : QWidget(parent)
    , m_model(new GenerationLogsModel(this))
{
    ListLoad::followShown(this, m_model); // its gentle retry runs while it is on screen
    setObjectName(u"GenerationLogsView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TitleBar(u"AI 生成日志"_s, this);
    m_refresh = barToolButton(u"刷新"_s, m_bar);
    m_refresh->setObjectName(u"logsRefresh"_s);
    m_bar->addTrailing(m_refresh);
    column->addWidget(m_bar);

    m_header = new QWidget(this);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(24, 14, 24, 14);
    header->setSpacing(8);
    for (const LogChip &chip : logChips()) {
        auto *pill = new FilterPill(chip.title, m_header);
        const QString value = chip.value;
        // value is captured by copy, so each pill keeps its own filter after the loop moves on.
        connect(pill, &QAbstractButton::clicked, this, [this, value] { m_model->setFilter(value); });
        header->addWidget(pill);
        m_chips.append(pill);
    }
    header->addStretch(1);
    column->addWidget(m_header);

    // The last load's error with "重试" over the cards (in their place the
    // state over the list says it).
    m_banner = new ListBanner(u"logs"_s, [this] { m_model->load(); }, this);
    column->addWidget(m_banner);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_listHost = new QWidget(m_scroll);
    m_listHost->setAutoFillBackground(false);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(24, 0, 24, 24);
    m_list->setSpacing(10);
    // The stretch stays last: renderCards inserts each card at index m_cards.size(), just before
    // it, so the cards pack at the top.
    m_list->addStretch(1);
    m_scroll->setWidget(m_listHost);
    // The scroll area fills what it holds; the page paints its own background.
    m_listHost->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // The overlay belongs to no layout and is placed by placeOverlay. It lets mouse events
    // through, so the list and banner under it still scroll and click.
    m_overlay = new QWidget(this);
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *overlay = new QVBoxLayout(m_overlay);
    overlay->setContentsMargins(16, 16, 16, 16);
    overlay->setSpacing(8);
    overlay->addStretch(1);
    m_spinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlay->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_emptySymbol = new QLabel(m_overlay);
    overlay->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setObjectName(u"logsOverlayText"_s);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    overlay->addWidget(m_overlayText, 0, Qt::AlignHCenter);
    overlay->addStretch(1);

    connect(m_model, &GenerationLogsModel::changed, this, &GenerationLogsView::render);
    // Each press starts its own load; none is tied to the page.
    connect(m_refresh, &QToolButton::clicked, m_model, [model = m_model] { model->load(); });
    // Fires while focus is anywhere inside the page, not only on the page widget itself.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, m_model, [model = m_model] { model->load(); });
    // applyColors ends in render, so the page shows the model's state from the start.
    applyColors();
}

QString GenerationLogsView::overlayText() const
{
    // isVisibleTo judges visibility relative to the given ancestor. This works before the page is
    // on screen; the text counts only when both the overlay and its label would show.
    return m_overlay->isVisibleTo(this) && m_overlayText->isVisibleTo(m_overlay) ? m_overlayText->text() : QString();
}

bool GenerationLogsView::showsSpinner() const
{
    return m_overlay->isVisibleTo(this) && m_spinner->isVisibleTo(m_overlay);
}

void GenerationLogsView::renderCards()
{
    const QList<GenerationLogItem> shown = m_model->shown();
    QList<qint64> ids;
    for (const GenerationLogItem &item : shown)
        ids.append(item.id);
    // The same entries keep their cards (and their loaded thumbnails).
    bool same = ids == m_shownIds;
    for (qsizetype i = 0; same && i < shown.size(); ++i)
        same = m_cards.at(i)->item() == shown.at(i);
    if (same)
        return;
    // Any difference rebuilds every card. For example, a filter change from [7, 5] to [5] deletes
    // both cards and makes one new card.
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const GenerationLogItem &item : shown) {
        auto *card = new GenerationLogCard(item, m_listHost);
        m_list->insertWidget(int(m_cards.size()), card);
        m_cards.append(card);
    }
    m_shownIds = ids;
}

void GenerationLogsView::render()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setActive(logChips().at(i).value == m_model->filter());
    renderCards();
    const GenerationLogsModel::Overlay state = m_model->overlay();
    // The first argument is whether the model holds any logs at all, not only those the current
    // filter shows.
    m_banner->render(!m_model->logs().isEmpty(), QString(), m_model->error(), palette());
    m_overlay->setVisible(state != GenerationLogsModel::Overlay::None);
    m_spinner->setVisible(state == GenerationLogsModel::Overlay::Spinner);
    m_emptySymbol->setVisible(state == GenerationLogsModel::Overlay::Empty);
    const bool error = state == GenerationLogsModel::Overlay::Error;
    // Both Error and Empty use the label; Spinner shows only the spinner, and None hides the whole
    // overlay.
    m_overlayText->setVisible(error || state == GenerationLogsModel::Overlay::Empty);
    m_overlayText->setText(error ? m_model->error().value_or(QString()) : u"暂无生成记录"_s);
    m_overlayText->setFont(FormStyle::font(error ? 13 : 13.5));
    FormStyle::setTextColor(m_overlayText, error ? FormStyle::red(palette()) : FormStyle::secondary(palette()));
    // Placed again after each render, and raised so it stays above the scroll area and banner.
    placeOverlay();
}

void GenerationLogsView::placeOverlay()
{
    // The overlay starts below the bar and header. For example, with a 52 px bar and a 58 px
    // header it starts at 110. std::max keeps the height at zero when the page is shorter than
    // that.
    const int top = m_bar->height() + m_header->sizeHint().height();
    m_overlay->setGeometry(0, top, width(), std::max(0, height() - top));
    m_overlay->raise();
}

void GenerationLogsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first showing loads; later showings just render again.
    if (!m_started) {
        m_started = true;
        m_model->load();
    }
    render();
}

void GenerationLogsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void GenerationLogsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void GenerationLogsView::applyColors()
{
    const QPalette &pal = palette();
    // Icons are tinted pixmaps fixed at the colors of the moment, so a palette change must rebuild
    // them. render then recolors the overlay text.
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(pal, 0.75)));
    m_emptySymbol->setPixmap(Icons::pixmap(u"sparkles"_s, 34, FormStyle::tertiary(pal), devicePixelRatioF()));
    render();
}

void GenerationLogsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The scroll area and list host don't fill their background, so this fill is the background
    // behind the cards.
    p.fillRect(rect(), FormStyle::pageBackground(palette()));
}
