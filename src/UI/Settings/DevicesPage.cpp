/*
 * Shows the device sessions of the model from DeviceSessionsBase as a grid of DeviceCard widgets.
 * Above the grid sit a title bar with a spinner, a refresh button and a sign-out-all-others
 * button, a four-figure summary strip, an error line and an empty state. The constructor builds
 * every fixed widget once and ends with render(), which copies the model's loading flag, counts,
 * error and emptiness onto them on each call. Cards are recreated only when builtIsStale() says
 * so. layoutCards() places them by hand after each rebuild and, through the event filter, on each
 * resize of the grid.
 */
#include "UI/Settings/DevicesPage.h"

#include "Models/NamedColor.h"
#include "UI/Settings/DeviceCard.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/PageCanvas.h"
#include "UI/Pages/TitleBar.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One figure of the summary strip on a small card.
class StatBox : public QWidget
{
public:
    // Lays figure and caption side by side in a fixed 48-high row, padded 16 at each end and 10
    // between them.
    StatBox(QLabel *figure, QLabel *caption, QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(48);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(10);
        row->addWidget(figure);
        row->addWidget(caption);
    }

protected:
    // Draws only the background: a rounded rectangle of radius 10 over the whole widget in the
    // text background colour, edged with FormStyle::primary at 0.06; the labels paint over it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(rect()), 10, FormStyle::textBackground(palette()),
                             FormStyle::primary(palette(), 0.06), 1);
    }
};

} // namespace

DevicesPage::DevicesPage(QWidget *parent)
    : DeviceSessionsBase(u"该设备会回到登录页，并且不再收到推送。"_s, parent)
{
    setObjectName(u"devicesPage"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_bar = new TitleBar(u"设备管理"_s, this);
    // Parented to the bar and shown only while the model is loading; render() toggles it.
    m_spinner = new Spinner(Spinner::Size::Small, m_bar);
    m_bar->addTrailing(m_spinner);
    // Refresh only asks the model to load again; the labels and cards change when render() next
    // runs.
    m_refresh = new FormButton(u"刷新"_s, FormButton::Look::Plain, [this] { model()->load(); }, m_bar);
    m_bar->addTrailing(m_refresh);
    // Kept hidden by render() until there are two or more sessions; clicking goes through
    // confirmRevokeOthers() rather than revoking straight away.
    m_revokeOthers = new FormButton(u"退出其他所有设备"_s, FormButton::Look::Danger, [this] { confirmRevokeOthers(); }, m_bar);
    m_bar->addTrailing(m_revokeOthers);
    m_bar->trailingLayout()->setSpacing(10);
    root->addWidget(m_bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *canvas = new PageCanvas;
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    // The zero-factor stretches on either side take the spare width once the column reaches
    // kMaxContentWidth, so the column stays centred on wide windows.
    centre->addStretch(0);
    m_column = new QWidget(canvas);
    m_column->setMaximumWidth(kMaxContentWidth);
    centre->addWidget(m_column, 1);
    centre->addStretch(0);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);

    // Summary: total, Mac, iPhone / iPad, web.
    auto *summary = new QHBoxLayout;
    summary->setSpacing(10);
    // The order of these captions fixes the order of m_figures, which render() fills as total,
    // Mac, iOS, web.
    const QStringList captions = {u"在线设备"_s, u"Mac"_s, u"iPhone / iPad"_s, u"网页"_s};
    for (const QString &caption : captions) {
        auto *figure = new QLabel(u"0"_s, m_column);
        figure->setFont(Appearance::font(22, QFont::DemiBold));
        auto *label = new QLabel(caption, m_column);
        label->setFont(Appearance::font(12.5));
        m_figures.append(figure);
        m_figureCaptions.append(label);
        summary->addWidget(new StatBox(figure, label, m_column));
    }
    summary->addStretch(1);
    column->addLayout(summary);

    m_errorRow = new QWidget(m_column);
    auto *errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->setSpacing(6);
    m_errorIcon = new QLabel(m_errorRow);
    errorLine->addWidget(m_errorIcon, 0, Qt::AlignTop);
    m_errorText = new QLabel(m_errorRow);
    m_errorText->setFont(Appearance::font(13));
    m_errorText->setWordWrap(true);
    // Plain text so the model's message is shown literally and never read as rich text; selectable
    // so it can be copied.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLine->addWidget(m_errorText, 1);
    column->addWidget(m_errorRow);

    m_empty = new QWidget(m_column);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    // The 80 top margin drops the empty-state icon and text well below the summary strip.
    emptyColumn->setContentsMargins(0, 80, 0, 0);
    emptyColumn->setSpacing(10);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyIcon);
    m_emptyText = new QLabel(u"暂无登录设备"_s, m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setFont(Appearance::font(13.5));
    emptyColumn->addWidget(m_emptyText);
    column->addWidget(m_empty);

    m_grid = new QWidget(m_column);
    // The grid has no layout of its own; the filter lets this page re-place the cards whenever the
    // grid's size changes.
    m_grid->installEventFilter(this);
    column->addWidget(m_grid);
    column->addStretch(1);

    m_scroll->setWidget(canvas);
    root->addWidget(m_scroll, 1);

    // Puts the sign-out-all button right after refresh; rebuildCards() continues the chain from it
    // through each card's button.
    setTabOrder(m_refresh, m_revokeOthers);
    // Fills every label from the model's current state straight away, before any load has
    // finished.
    render();
}

bool DevicesPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the grid matter here.
    if (watched == m_grid && event->type() == QEvent::Resize)
        layoutCards();
    // The base filter returns false, so the resize still reaches the grid itself.
    return QWidget::eventFilter(watched, event);
}

void DevicesPage::render()
{
    const DeviceSessionsModel *sessionsModel = model();
    const QList<DeviceSession> sessions = sessionsModel->sessions();
    const QPalette pal = palette();
    const qreal dpr = devicePixelRatioF();

    m_spinner->setVisible(sessionsModel->loading());
    m_revokeOthers->setVisible(sessions.size() >= 2);

    const DeviceSessionsModel::PlatformCounts counts = DeviceSessionsModel::counts(sessions);
    // Same order as the captions built in the constructor; the loop's fixed 4 matches their count.
    const int values[] = {counts.total, counts.mac, counts.ios, counts.web};
    const QColor colors[] = {FormStyle::accent(pal), NamedColor::indigo(), NamedColor::orange(), NamedColor::teal()};
    for (int i = 0; i < 4; ++i) {
        m_figures[i]->setText(QString::number(values[i]));
        FormStyle::setTextColor(m_figures[i], colors[i]);
        FormStyle::setTextColor(m_figureCaptions[i], FormStyle::secondary(pal));
    }

    const std::optional<QString> error = sessionsModel->error();
    m_errorRow->setVisible(error.has_value());
    // An empty text when there is no error, so a stale message does not stay in the hidden row.
    m_errorText->setText(error.value_or(QString()));
    FormStyle::setTextColor(m_errorText, NamedColor::red());
    m_errorIcon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, 14, NamedColor::red(), dpr));

    // While loading with no sessions yet, the spinner shows instead of "暂无登录设备", so a first load
    // does not flash the empty state.
    m_empty->setVisible(sessions.isEmpty() && !sessionsModel->loading());
    m_emptyIcon->setPixmap(Icons::pixmap(u"laptopcomputer.and.iphone"_s, 44, FormStyle::tertiary(pal), dpr));
    FormStyle::setTextColor(m_emptyText, FormStyle::secondary(pal));

    // Figures, error and spinner are refreshed on every call, but cards are recreated only when
    // builtIsStale() returns true.
    if (builtIsStale())
        rebuildCards();
}

void DevicesPage::rebuildCards()
{
    // markBuilt() supplies the session list to build from; all old cards are deleted at once
    // before new ones are made.
    const QList<DeviceSession> &sessions = markBuilt();
    qDeleteAll(m_cards);
    m_cards.clear();
    // One now() value is passed to every card of this rebuild.
    const QDateTime at = now();
    QWidget *previous = m_revokeOthers;
    for (const DeviceSession &session : sessions) {
        auto *card = new DeviceCard(session, model()->isBusy(session.sid), at, m_grid);
        connect(card, &DeviceCard::revokeRequested, this, &DevicesPage::confirmRevoke);
        // Cards without a revoke button are left out of the tab chain, and the next button links
        // to the last one that had one.
        if (QWidget *button = card->revokeButton()) {
            setTabOrder(previous, button);
            previous = button;
        }
        // Children added to a parent that is already shown stay hidden until shown explicitly.
        card->show();
        m_cards.append(card);
    }
    layoutCards();
}

// As many columns as fit, each 300…420 wide and 16 apart; rows 16 apart.
void DevicesPage::layoutCards()
{
    const int width = m_grid->width();
    if (m_cards.isEmpty()) {
        m_grid->setFixedHeight(0);
        return;
    }
    // Example: width 500 gives (500 + 16) / 316 = 1 column; width 1000 gives 1016 / 316 = 3. A
    // grid narrower than 300 still gets one column.
    const int columns = std::max(1, (width + kSpacing) / (kMinColumnWidth + kSpacing));
    // Columns share the width left after the gaps, capped at 420: at width 1000 each is (1000 −
    // 32) / 3 = 322; at width 500 the cap gives 420.
    const int cardWidth = std::min(kMaxColumnWidth, (width - kSpacing * (columns - 1)) / columns);
    const int used = columns * cardWidth + kSpacing * (columns - 1);
    // Leftover width is split to centre the cards: at width 500, used is 420 and left is 40; at
    // width 1000, used is 998 and left is 1.
    const int left = std::max(0, (width - used) / 2);
    int y = 0;
    for (int start = 0; start < m_cards.size(); start += columns) {
        int rowHeight = 0;
        // Every card in a row takes the row's tallest height for this width, so the row bottoms
        // line up.
        for (int i = start; i < std::min<qsizetype>(start + columns, m_cards.size()); ++i)
            rowHeight = std::max(rowHeight, m_cards[i]->heightForWidth(cardWidth));
        for (int i = start; i < std::min<qsizetype>(start + columns, m_cards.size()); ++i) {
            const int x = left + (i - start) * (cardWidth + kSpacing);
            m_cards[i]->setGeometry(x, y, cardWidth, rowHeight);
        }
        y += rowHeight + kSpacing;
    }
    // The loop adds one spacing too many after the last row, and subtracting it gives the exact
    // content height.
    m_grid->setFixedHeight(y - kSpacing);
}

QStringList DevicesPage::summaryFigures() const
{
    QStringList out;
    for (QLabel *figure : m_figures)
        out.append(figure->text());
    return out;
}

bool DevicesPage::showsEmptyState() const
{
    // isHidden() reads the widget's own flag, so the answer holds even when the page itself is not
    // on screen.
    return !m_empty->isHidden();
}

std::optional<QString> DevicesPage::shownError() const
{
    // Same isHidden() check, for the whole error row.
    if (m_errorRow->isHidden())
        return std::nullopt;
    return m_errorText->text();
}

bool DevicesPage::showsSpinner() const
{
    return !m_spinner->isHidden();
}
