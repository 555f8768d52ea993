/*
 * Shows the management hub: one card for each "more" section, in an order stored in QSettings as a
 * comma-separated list of raw section values. reload compares the stored text with the text last
 * shown and calls rebuild only when it changed. rebuild reuses existing cards, and layoutCards
 * places them by hand in a grid without a layout whenever the grid resizes. A drop, "move to
 * front" and the reset button each rewrite the stored text and then reload.
 */
#include "UI/Manage/ManageScreen.h"

#include "UI/Look/FormStyle.h"
#include "UI/Manage/ManageCard.h"
#include "UI/Pages/TitleBar.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

ManageScreen::ManageScreen(Open open, QWidget *parent)
    : QWidget(parent)
    , m_open(std::move(open))
{
    setObjectName(u"ManageScreen"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new TitleBar(u"管理"_s, this);
    column->addWidget(m_bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"manageScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);

    m_page = new QWidget;
    m_page->setObjectName(u"managePage"_s);
    auto *outer = new QHBoxLayout(m_page);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    auto *content = new QWidget(m_page);
    content->setMaximumWidth(kMaxContentWidth);
    outer->addWidget(content, 1, Qt::AlignTop);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto *hintRow = new QHBoxLayout;
    hintRow->setSpacing(6);
    m_hintIcon = new QLabel(content);
    m_hint = new QLabel(u"拖动卡片可以调整顺序，常用的放前面"_s, content);
    m_hint->setFont(FormStyle::font(12.5));
    m_reset = new QPushButton(u"恢复默认顺序"_s, content);
    m_reset->setObjectName(u"manageReset"_s);
    m_reset->setFlat(true);
    m_reset->setFont(FormStyle::font(12.5));
    m_reset->setCursor(Qt::PointingHandCursor);
    connect(m_reset, &QPushButton::clicked, this, &ManageScreen::resetOrder);
    hintRow->addWidget(m_hintIcon);
    hintRow->addWidget(m_hint);
    hintRow->addStretch(1);
    hintRow->addWidget(m_reset);
    stack->addLayout(hintRow);

    m_grid = new QWidget(content);
    m_grid->setObjectName(u"manageGrid"_s);
    // The grid has no layout; the event filter calls layoutCards on each of its resizes.
    m_grid->installEventFilter(this);
    stack->addWidget(m_grid);
    stack->addStretch(1);

    m_scroll->setWidget(m_page);
    applyColors();
    // m_built is still false here, so this first reload always builds the cards.
    reload();
}

// ---- order ---------------------------------------------------------------------

QString ManageScreen::orderRaw()
{
    return QSettings().value(kOrderKey).toString();
}

void ManageScreen::setOrderRaw(const QString &raw)
{
    QSettings().setValue(kOrderKey, raw);
}

QList<Section> ManageScreen::ordered(const QString &raw)
{
    QList<Section> list;
    // Unknown pieces and sections that are not "more" are dropped. Each "more" section missing is
    // then appended in moreSections order. For example "b,x,a" with more sections a, b, c gives b,
    // a, c. A repeated piece such as "a,a" is kept twice.
    for (const QString &piece : raw.split(u',', Qt::SkipEmptyParts)) {
        const std::optional<Section> section = Section::fromRaw(piece);
        if (section && section->isMore())
            list.append(*section);
    }
    for (const Section &section : Section::moreSections()) {
        if (!list.contains(section))
            list.append(section);
    }
    return list;
}

QString ManageScreen::moved(const QString &raw, Section dragged, Section target)
{
    // Dropping a card on itself keeps the stored text as it is, even when it is empty.
    if (dragged == target)
        return raw;
    QList<Section> list = ordered(raw);
    // Every copy of the dragged section is removed, then it takes the target's place and the
    // target moves after it. For a, b, c: c onto a gives c, a, b, and a onto c gives b, a, c. A
    // target not in the list puts the dragged section last.
    list.removeAll(dragged);
    const qsizetype at = list.indexOf(target);
    list.insert(at < 0 ? list.size() : at, dragged);
    QStringList names;
    for (const Section &section : std::as_const(list))
        names.append(section.rawValue());
    // The result always names every section, so after any move the reset button shows.
    return names.join(u',');
}

std::optional<Section> ManageScreen::droppedSection(const QString &text)
{
    // Only a "more" section's raw value is taken as a drop; any other text is refused.
    const std::optional<Section> section = Section::fromRaw(text);
    if (!section || !section->isMore())
        return std::nullopt;
    return section;
}

void ManageScreen::move(Section dragged, Section target)
{
    const QString raw = orderRaw();
    const QString next = moved(raw, dragged, target);
    // The setting is written only when the order changed; reload then rebuilds only if the text
    // differs from what is shown.
    if (next != raw)
        setOrderRaw(next);
    reload();
}

void ManageScreen::moveToFront(Section section)
{
    const QList<Section> list = ordered(orderRaw());
    // No sections, or the section already first, leaves the setting unwritten.
    if (list.isEmpty() || list.first() == section)
        return;
    move(section, list.first());
}

void ManageScreen::resetOrder()
{
    // An empty setting means the default order, and reload hides the reset button for it.
    setOrderRaw(QString());
    reload();
}

// ---- cards ---------------------------------------------------------------------

ManageCard *ManageScreen::card(Section section) const
{
    // Returns the first card of the section, so with repeats the later cards are never found.
    for (ManageCard *card : m_cards) {
        if (card->section() == section)
            return card;
    }
    return nullptr;
}

void ManageScreen::reload()
{
    const QString raw = orderRaw();
    // The button shows for any stored order, even one equal to the default.
    m_reset->setVisible(!raw.isEmpty());
    // A reload with an unchanged setting keeps the cards, their hover and their focus as they are.
    if (m_built && raw == m_shownRaw)
        return;
    m_built = true;
    m_shownRaw = raw;
    rebuild();
}

void ManageScreen::rebuild()
{
    // The focused card keeps the focus across the new order.
    std::optional<Section> focused;
    for (ManageCard *card : std::as_const(m_cards)) {
        if (card->hasFocus())
            focused = card->section();
    }
    const QList<Section> order = ordered(m_shownRaw);
    QList<ManageCard *> cards;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const Section section = order.at(i);
        ManageCard *card = nullptr;
        // Reuse the card of a section (repeats get a card each).
        for (ManageCard *old : std::as_const(m_cards)) {
            // Skipping cards already taken gives each repeat of a section its own card.
            if (old->section() == section && !cards.contains(old)) {
                card = old;
                break;
            }
        }
        if (!card) {
            card = new ManageCard(section, m_grid);
            // Cards are reused only for their own section, so these captured sections stay correct
            // for the card's whole life.
            connect(card, &QAbstractButton::clicked, this, [this, section] {
                if (m_open)
                    m_open(section);
            });
            connect(card, &ManageCard::dropped, this, [this, section](const QString &text, bool *accepted) {
                const std::optional<Section> dropped = droppedSection(text);
                *accepted = dropped.has_value();
                // Queued: the drag that delivered the drop is still running in
                // the dragged card, which the new order may replace.
                if (dropped) {
                    const Section what = *dropped;
                    QMetaObject::invokeMethod(this, [this, what, section] { move(what, section); },
                                              Qt::QueuedConnection);
                }
            });
            connect(card, &ManageCard::moveToFrontRequested, this, [this, section] { moveToFront(section); });
        }
        // The first card offers no "move to front".
        card->setCanMoveToFront(i != 0);
        cards.append(card);
    }
    for (ManageCard *old : std::as_const(m_cards)) {
        if (!cards.contains(old))
            old->deleteLater();
    }
    m_cards = cards;
    // Keyboard order follows the cards' order.
    for (qsizetype i = 1; i < m_cards.size(); ++i)
        QWidget::setTabOrder(m_cards.at(i - 1), m_cards.at(i));
    for (ManageCard *card : std::as_const(m_cards))
        card->show();
    layoutCards();
    if (focused) {
        // The focus goes to the first card of the focused section, which for a repeated section
        // may not be the one that had it.
        if (ManageCard *again = card(*focused))
            again->setFocus(Qt::OtherFocusReason);
    }
}

void ManageScreen::layoutCards()
{
    const int width = m_grid->width();
    // Adaptive columns: as many as fit at the minimum width, each as wide as
    // the row allows up to the maximum; the row is centred.
    const int columns = std::max(1, (width + kSpacing) / (kColumnMin + kSpacing));
    m_columns = columns;
    const int columnWidth =
        std::clamp((width - (columns - 1) * kSpacing) / columns, std::min(kColumnMin, width), kColumnMax);
    const int rowWidth = columns * columnWidth + (columns - 1) * kSpacing;
    const int left = std::max(0, (width - rowWidth) / 2);
    // Every card takes the first card's hinted height, so all rows are the same height.
    const int cardHeight = m_cards.isEmpty() ? 0 : m_cards.first()->sizeHint().height();
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const int row = int(i) / columns;
        const int col = int(i) % columns;
        m_cards.at(i)->setGeometry(left + col * (columnWidth + kSpacing), row * (cardHeight + kSpacing), columnWidth,
                                   cardHeight);
    }
    const int rows = (int(m_cards.size()) + columns - 1) / columns;
    // With no layout the grid cannot report its height, so the minimum height is set here for the
    // scroll area to scroll. For example 5 cards in 2 columns make 3 rows: 3 card heights plus 2
    // spacings.
    m_grid->setMinimumHeight(rows > 0 ? rows * cardHeight + (rows - 1) * kSpacing : 0);
}

bool ManageScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

void ManageScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Another window may have changed the order meanwhile.
    reload();
}

void ManageScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void ManageScreen::applyColors()
{
    const QPalette &pal = palette();
    // The page and the scroll viewport both fill with the page background, so no other colour
    // shows past the last row.
    QPalette page = m_page->palette();
    page.setColor(QPalette::Window, FormStyle::pageBackground(pal));
    m_page->setPalette(page);
    m_page->setAutoFillBackground(true);
    m_scroll->viewport()->setPalette(page);
    m_scroll->viewport()->setAutoFillBackground(true);

    QPalette hint = m_hint->palette();
    hint.setColor(QPalette::WindowText, FormStyle::secondary(pal));
    m_hint->setPalette(hint);
    const int iconSize = 14;
    // The hint icon is drawn again in the new secondary colour at the current pixel ratio.
    m_hintIcon->setPixmap(Icons::pixmap(u"hand.draw"_s, iconSize, FormStyle::secondary(pal), devicePixelRatioF()));

    QPalette reset = m_reset->palette();
    // The flat reset button reads as a link in the accent colour.
    reset.setColor(QPalette::ButtonText, FormStyle::accent(pal));
    m_reset->setPalette(reset);
}

#include "moc_ManageScreen.cpp"
