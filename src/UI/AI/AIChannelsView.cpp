/*
 * Shows the view model's AI channels as cards beneath three totals and a "新建通道" button, with an
 * error, a loading or an empty state when there are no cards. The view model drives the page: its
 * changed signal runs render, which refreshes the totals, picks the visible state and reuses
 * cards, and alertRaised runs presentAlert. A load starts on every show, on F5 and on "重试".
 * openEditor keeps at most one editor sheet open through the m_sheet guarded pointer, and hands
 * the editor a save callback that reloads the list.
 */
#include "UI/AI/AIChannelsView.h"

#include "Core/APIError.h"
#include "Features/AI/AIChannelsViewModel.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/AI/AIChannelCard.h"
#include "UI/AI/AIChannelEditView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/SheetFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The editor's "after save": the list loads again, and the editor waits for it.
QCoro::Task<void> aiChannelsReload(QPointer<AIChannelsViewModel> vm)
{
    // The guarded pointer is null once the view model is destroyed; the task then finishes at once
    // without loading.
    if (vm)
        co_await vm->load();
}

// "新建通道": white symbol and text on the accent colour in a capsule.
class AIChannelsNewButton : public QPushButton
{
public:
    explicit AIChannelsNewButton(QWidget *parent)
        : QPushButton(u"新建通道"_s, parent)
    {
        setObjectName(u"channelsNew"_s);
        setFixedHeight(42);
        setFont(FormStyle::font(15, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        FormStyle::trackKeyboardFocus();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // The capsule radius is half the height, and a pressed button uses the accent at a 0.8
        // factor instead of 1.0.
        FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::accent(palette(), isDown() ? 0.8 : 1.0));
        if (hasFocus() && FormStyle::showsFocus(this))
            FormStyle::focusRing(p, r, r.height() / 2, palette());
        const QColor white(Qt::white);
        const QFontMetricsF fm(font());
        const qreal icon = 15;
        const qreal textWidth = fm.horizontalAdvance(text());
        // Icon, 6 px gap and text are centred as one group; with width 200 and a text advance of
        // 60, x = (200 - 15 - 6 - 60) / 2 = 59.5, so the icon spans 59.5–74.5 and the text starts
        // at 80.5.
        const qreal x = (width() - icon - 6 - textWidth) / 2;
        FormStyle::symbol(p, u"plus"_s, QRectF(x, (height() - icon) / 2, icon, icon), white);
        p.setPen(white);
        p.setFont(font());
        p.drawText(QRectF(x + icon + 6, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// One of the three totals: the value over its title, on the control background.
class AIChannelsStat : public QWidget
{
public:
    // value is an out-parameter: the constructor creates the label and writes it into the caller's
    // pointer, so the page sets the totals directly while this box keeps its own copy for
    // recolouring.
    AIChannelsStat(const QString &title, QLabel *&value, QWidget *parent)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(2);
        // Shows "0" until the first render writes the real count.
        value = new QLabel(u"0"_s, this);
        value->setTextFormat(Qt::PlainText);
        value->setFont(FormStyle::font(20, QFont::Bold));
        column->addWidget(value);
        m_title = new QLabel(title, this);
        m_title->setFont(FormStyle::font(11));
        column->addWidget(m_title);
        m_value = value;
    }
    // Colours come from the page's palette: the page re-colours its
    // totals when its own palette changes, before this box has the new one.
    void applyColors(const QPalette &pal)
    {
        FormStyle::setTextColor(m_value, FormStyle::primary(pal));
        FormStyle::setTextColor(m_title, FormStyle::secondary(pal));
        update();
    }

protected:
    // Paints only the rounded background; the two labels draw their own text on top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(rect()), 12, Appearance::controlBackground(this));
    }

private:
    QLabel *m_value;
    QLabel *m_title;
};

// The page background is a fixed dark grey or white chosen by the palette's darkness, not the
// palette's own Window colour.
QColor aiChannelsPageColor(const QPalette &pal)
{
    return FormStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

} // namespace

// A linear search over the presets; a type with no matching preset value is returned unchanged as
// its own label.
QString AIChannelsView::providerLabel(const QString &type)
{
    for (const API::AIProviderPreset &p : API::aiProviderPresets()) {
        if (p.value == type)
            return p.label;
    }
    return type;
}

AIChannelsView::AIChannelsView(QWidget *parent)
    : QWidget(parent)
    , m_vm(new AIChannelsViewModel(this))
{
    setObjectName(u"AIChannelsView"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With the bar always shown, the content width stays the same when the card list grows past
    // the viewport.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);
    m_body = new QWidget(scroll);
    m_body->setObjectName(u"channelsBody"_s);
    // Auto-fill makes the body paint the Window colour that applyColors sets on its palette.
    m_body->setAutoFillBackground(true);
    scroll->setWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(12);

    // Header: the totals and "新建通道".
    auto *stats = new QHBoxLayout;
    stats->setSpacing(10);
    const QString titles[3] = {u"全部通道"_s, u"启用中"_s, u"关联账号"_s};
    for (int i = 0; i < 3; ++i)
    {
        // Each box fills m_statValues[i] through its constructor, in the title order that render
        // and totals() rely on.
        auto *stat = new AIChannelsStat(titles[i], m_statValues[i], m_body);
        // Kept as plain widgets; applyColors casts them back, which holds because only
        // AIChannelsStat boxes are appended here.
        m_stats.append(stat);
        stats->addWidget(stat, 1);
    }
    column->addLayout(stats);
    m_new = new AIChannelsNewButton(m_body);
    column->addWidget(m_new);
    connect(m_new, &QPushButton::clicked, this, [this] { openEditor(AIChannelsViewModel::newChannel()); });

    // Content states.
    m_errorBox = new QWidget(m_body);
    auto *errorColumn = new QVBoxLayout(m_errorBox);
    errorColumn->setContentsMargins(0, 40, 0, 0);
    errorColumn->setSpacing(8);
    m_errorText = new QLabel(m_errorBox);
    m_errorText->setObjectName(u"channelsError"_s);
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    // Retry only starts a load; the outcome reaches the page through the changed signal and
    // render.
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->load(); }, m_errorBox);
    m_retry->setObjectName(u"channelsRetry"_s);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addWidget(m_errorBox);

    m_spinBox = new QWidget(m_body);
    auto *spinBox = new QVBoxLayout(m_spinBox);
    spinBox->setContentsMargins(0, 60, 0, 0);
    m_spinner = new Spinner(Spinner::Size::Regular, m_spinBox);
    spinBox->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_spinBox);

    m_emptyBox = new QWidget(m_body);
    auto *emptyColumn = new QVBoxLayout(m_emptyBox);
    emptyColumn->setContentsMargins(24, 50, 24, 0);
    emptyColumn->setSpacing(10);
    m_emptyIcon = new QLabel(m_emptyBox);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyIcon);
    auto *emptyTitle = new QLabel(u"还没有 AI 通道"_s, m_emptyBox);
    emptyTitle->setObjectName(u"channelsEmptyTitle"_s);
    emptyTitle->setFont(FormStyle::font(13, QFont::DemiBold));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyTitle);
    auto *emptyText = new QLabel(
        u"新建一个通道，填好服务商、接口地址和密钥，账号的 AI 设置里就能直接选用。"_s, m_emptyBox);
    emptyText->setObjectName(u"channelsEmptyText"_s);
    emptyText->setWordWrap(true);
    emptyText->setFont(FormStyle::font(12));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    column->addWidget(m_emptyBox);

    m_cardsBox = new QWidget(m_body);
    m_cardsLayout = new QVBoxLayout(m_cardsBox);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(12);
    column->addWidget(m_cardsBox);
    // The stretch keeps the boxes packed at the top when the content is shorter than the viewport.
    column->addStretch(1);

    connect(m_vm, &AIChannelsViewModel::changed, this, &AIChannelsView::render);
    connect(m_vm, &AIChannelsViewModel::alertRaised, this, &AIChannelsView::presentAlert);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // With this context F5 fires only while focus is on this page or one of its children.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { m_vm->load(); });
    // Colours are set before the first render, which shows the view model's state before any load
    // has run.
    applyColors();
    render();
}

QStringList AIChannelsView::totals() const
{
    return {m_statValues[0]->text(), m_statValues[1]->text(), m_statValues[2]->text()};
}

QString AIChannelsView::stateText() const
{
    if (m_errorBox->isVisibleTo(this))
        return m_errorText->text();
    if (m_emptyBox->isVisibleTo(this))
        return u"还没有 AI 通道"_s;
    return {};
}

bool AIChannelsView::showsSpinner() const
{
    return m_spinBox->isVisibleTo(this);
}

// The error box wins only when the list is empty, so a failed reload of a filled list keeps
// showing the cards; likewise the spinner appears only for an empty list that is loading. Empty
// and loading with no error shows just the spinner; empty, idle and without error shows the empty
// box.
void AIChannelsView::render()
{
    const QList<API::AIChannel> &channels = m_vm->channels();
    m_statValues[0]->setText(QString::number(channels.size()));
    m_statValues[1]->setText(QString::number(AIChannelsViewModel::enabledCount(channels)));
    m_statValues[2]->setText(QString::number(AIChannelsViewModel::accountCount(channels)));
    const bool empty = channels.isEmpty();
    const bool error = empty && m_vm->error().has_value();
    // The text is written even while the box is hidden; stateText reads it only when the box is
    // visible.
    m_errorText->setText(m_vm->error().value_or(QString()));
    m_errorBox->setVisible(error);
    m_spinBox->setVisible(!error && empty && m_vm->isLoading());
    m_emptyBox->setVisible(!error && empty && !m_vm->isLoading());
    m_cardsBox->setVisible(!empty);

    // One card per channel, reused in order.
    while (m_cards.size() > channels.size())
        delete m_cards.takeLast();
    while (m_cards.size() < channels.size()) {
        auto *card = new AIChannelCard(m_cardsBox);
        // The lambdas read card->channel() at click time, so a reused card acts on the channel it
        // currently shows, not the one it had when connected.
        connect(card, &AIChannelCard::openRequested, this, [this, card] { openEditor(card->channel()); });
        connect(card, &AIChannelCard::toggleRequested, this,
                [this, card](bool on) { m_vm->toggle(card->channel(), on); });
        m_cardsLayout->addWidget(card);
        m_cards.append(card);
    }
    for (qsizetype i = 0; i < channels.size(); ++i)
        m_cards[i]->setChannel(channels.at(i), m_vm->busyId() == channels.at(i).id);
}

SheetFrame *AIChannelsView::openEditor(const API::AIChannel &channel)
{
    // While a sheet is still open, a second request returns it instead of opening another; the
    // guarded pointer clears when the sheet is destroyed.
    if (m_sheet)
        return m_sheet;
    QPointer<AIChannelsViewModel> vm(m_vm);
    auto *editor = new AIChannelEditView(channel, [vm] { return aiChannelsReload(vm); });
    m_sheet = SheetFrame::present(this, editor, SheetFrame::SizeClass::Plain);
    m_sheet->setMinimumSize(520, 640);
    return m_sheet;
}

void AIChannelsView::presentAlert()
{
    const std::optional<ResultAlert> alert = m_vm->alert();
    if (!alert)
        return;
    // A newer alert closes any box still open before a new one is shown.
    if (m_alertBox)
        m_alertBox->done(0);
    QPointer<AIChannelsViewModel> vm(m_vm);
    const QUuid id = alert->id;
    // The close callback clears the alert only if the view model's current alert still carries
    // this id, so closing an older box cannot clear a newer alert.
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [vm, id] {
        if (vm && vm->alert() && vm->alert()->id == id)
            vm->clearAlert();
    });
}

void AIChannelsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show reloads, not only the first.
    m_vm->load();
}

void AIChannelsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AIChannelsView::applyColors()
{
    const QPalette &pal = palette();
    // The body's own palette is copied and only Window is replaced, so its other roles stay as
    // they were.
    QPalette bodyPal = m_body->palette();
    bodyPal.setColor(QPalette::Window, aiChannelsPageColor(pal));
    m_body->setPalette(bodyPal);
    for (QWidget *stat : std::as_const(m_stats))
        static_cast<AIChannelsStat *>(stat)->applyColors(pal);
    FormStyle::setTextColor(m_errorText, FormStyle::red(pal));
    m_emptyIcon->setPixmap(Icons::pixmap(u"cpu"_s, 40, FormStyle::tertiary(pal), devicePixelRatioF()));
    // The empty-state text is found by object name because no member keeps it; the empty title
    // gets no colour here.
    if (auto *t = m_emptyBox->findChild<QLabel *>(u"channelsEmptyText"_s))
        FormStyle::setTextColor(t, FormStyle::secondary(pal));
}
