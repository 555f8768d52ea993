/*
 * Builds the filter bar of the period statistics and keeps it in step with OrderOverviewViewModel.
 * User actions go straight to the view model, and each changed signal runs render, which rewrites
 * all shown state from the model. The first row holds a FormMenu over an OverviewAccountChoice
 * showing the current choice, then one FilterPill per date option. The second row, visible only
 * for the custom date type, holds two date fields in the server's zone, the zone note, 查询 and the
 * pending note. render also parks focus while 查询 is disabled, and reapplies label colours after a
 * palette change.
 */
#include "UI/Overview/OverviewFilters.h"

#include "Core/ServerDay.h"
#include "Features/Overview/OrderOverviewViewModel.h"
#include "Features/Overview/OrderPeriodFigures.h"
#include "Models/NamedColor.h"
#include "Platform/Appearance.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormDateField.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/FilterPill.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The closed account menu: "person.2", the choice on one line and a
// "chevron.down", 220 × 34 on the text background with the 14 % border.
class OverviewAccountChoice : public QWidget
{
public:
    explicit OverviewAccountChoice(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(220, 34);
        // Mouse events pass through to the widget underneath, so the choice itself never handles a
        // click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return QSize(220, 34); }
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        // The text is stored whole and only elided when painted, so update is enough to show a new
        // one.
        m_text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        // Inset by half a pixel so the one-pixel border falls on whole pixels instead of blurring
        // across two.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        FormStyle::fillRounded(p, r, 7, FormStyle::textBackground(pal), FormStyle::border(pal), 1);
        const qreal icon = FormStyle::symbolBox(12);
        qreal x = 10;
        FormStyle::symbol(p, u"person.2"_s, QRectF(x, (height() - icon) / 2, icon, icon), FormStyle::secondary(pal));
        x += icon + 8;
        const qreal chevron = 9;
        // The text ends 4 px before the chevron, which sits 10 px from the right edge; e.g. at
        // width 220 it ends at 197.
        const qreal textRight = width() - 10 - chevron - 4;
        const QFont font = Appearance::font(13.5);
        p.setFont(font);
        p.setPen(FormStyle::primary(pal));
        p.drawText(QRectF(x, 0, textRight - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, textRight - x));
        FormStyle::chevron(p, QRectF(width() - 10 - chevron, (height() - chevron) / 2, chevron, chevron),
                         FormStyle::Chevron::Down, FormStyle::secondary(pal), 1.6);
    }

private:
    QString m_text;
};

OverviewFilters::OverviewFilters(OrderOverviewViewModel *vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(vm)
{
    setObjectName(u"overviewFilters"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *first = new QHBoxLayout;
    first->setSpacing(12);
    m_choice = new OverviewAccountChoice;
    m_menu = new FormMenu({}, 240, Qt::BottomEdge, m_choice, this);
    m_menu->setObjectName(u"overviewAccountMenu"_s);
    m_menu->setAccessibleName(u"账号"_s);
    // The entries come from a provider rather than a fixed list, and accountItems reads the view
    // model afresh each time it is called.
    m_menu->setItemsProvider([this] { return accountItems(); });
    first->addWidget(m_menu);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (const OrderOverviewViewModel::DateOption &option : OrderOverviewViewModel::dateOptions()) {
        auto *chip = new FilterPill(option.label, this);
        chip->setObjectName(u"chip-"_s + option.value);
        const QString value = option.value;
        // Each chip captures its own option's value; its active look only changes later, when
        // render runs on the model's changed signal.
        connect(chip, &QAbstractButton::clicked, this, [this, value] { m_vm->chooseDateType(value); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    first->addLayout(chips);
    first->addStretch(1);
    column->addLayout(first);

    m_customRow = new QWidget(this);
    m_customRow->setObjectName(u"customRow"_s);
    auto *second = new QHBoxLayout(m_customRow);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(12);
    m_start = new FormDateField(m_vm->customStart(), 150, m_customRow);
    m_start->setObjectName(u"customStart"_s);
    m_end = new FormDateField(m_vm->customEnd(), 150, m_customRow);
    m_end->setObjectName(u"customEnd"_s);
    // The days are the server's, as everywhere a day is chosen.
    m_start->setTimeZone(ServerDay::zone());
    m_end->setTimeZone(ServerDay::zone());
    m_to = new QLabel(u"至"_s, m_customRow);
    m_to->setFont(Appearance::font(13));
    // 查询 only calls load: the chosen days have already reached the view model through the
    // dateChanged connections below.
    m_query = new FormButton(u"查询"_s, FormButton::Look::Plain, [this] { m_vm->load(); }, m_customRow);
    m_query->setPrimary(true);
    m_query->setObjectName(u"customQuery"_s);
    second->addWidget(m_start);
    second->addWidget(m_to);
    second->addWidget(m_end);
    m_zoneNote = new QLabel(ServerDay::zoneNote(), m_customRow);
    m_zoneNote->setObjectName(u"customZoneNote"_s);
    m_zoneNote->setFont(Appearance::font(12));
    m_zoneNote->setTextFormat(Qt::PlainText);
    // An empty zone note is hidden, so the row leaves no blank label beside the days.
    m_zoneNote->setVisible(!m_zoneNote->text().isEmpty());
    second->addWidget(m_zoneNote);
    second->addWidget(m_query);
    // Until 查询, the figures below still belong to the earlier period: the
    // row says which.
    m_pending = new QLabel(m_customRow);
    m_pending->setObjectName(u"customPending"_s);
    m_pending->setFont(Appearance::font(12.5));
    m_pending->setTextFormat(Qt::PlainText);
    second->addWidget(m_pending);
    second->addStretch(1);
    column->addWidget(m_customRow);
    // Each edit goes to the model as it happens; render writes a date back only when it differs
    // from the field, so the round trip does not set it again.
    connect(m_start, &FormDateField::dateChanged, this, [this](const QDateTime &d) { m_vm->setCustomStart(d); });
    connect(m_end, &FormDateField::dateChanged, this, [this](const QDateTime &d) { m_vm->setCustomEnd(d); });

    connect(m_vm, &OrderOverviewViewModel::changed, this, &OverviewFilters::render);
    // The first render shows the model's state before any changed signal arrives.
    render();
}

QList<FormMenuItem> OverviewFilters::accountItems() const
{
    QList<FormMenuItem> items;
    FormMenuItem::ActionOptions all;
    // The summary entry is checked exactly when no account is selected.
    all.checked = !m_vm->selected();
    OrderOverviewViewModel *vm = m_vm;
    items.append(FormMenuItem::action(u"全部账号（汇总）"_s, [vm] { vm->chooseAccount(std::nullopt); }, all));
    items.append(FormMenuItem::divider());
    for (const Account &account : m_vm->accounts()) {
        FormMenuItem::ActionOptions options;
        // Accounts are matched by id, not by the whole value, so the selected entry is found even
        // if other fields differ.
        options.checked = m_vm->selected() && m_vm->selected()->id == account.id;
        items.append(FormMenuItem::action(OrderPeriodFigures::accountLabel(account),
                                        [vm, account] { vm->chooseAccount(account); }, options));
    }
    return items;
}

void OverviewFilters::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // render sets the label colours explicitly from the palette, so a palette change has to run it
    // again.
    if (event->type() == QEvent::PaletteChange)
        render(); // the texts take the new theme's colours
}

QString OverviewFilters::pendingText(const QString &shownPeriod)
{
    // shownPeriod is inserted unchanged between the corner brackets.
    return u"下方仍是「"_s + shownPeriod + u"」的数据，点「查询」更新"_s;
}

QString OverviewFilters::accountText() const { return m_choice->text(); }

void OverviewFilters::render()
{
    // With no selection the choice shows the same summary label as the menu's first entry.
    m_choice->setText(m_vm->selected() ? OrderPeriodFigures::accountLabel(*m_vm->selected()) : u"全部账号（汇总）"_s);
    const QList<OrderOverviewViewModel::DateOption> &options = OrderOverviewViewModel::dateOptions();
    // Chips were created in dateOptions order, so index i of both lists is the same option; a chip
    // is active when its value equals the model's date type.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setActive(options.at(i).value == m_vm->dateType());
    m_customRow->setVisible(m_vm->dateType() == OrderOverviewViewModel::kCustomDate);
    // Only a differing date is written, so a field is not reset to the value it already holds.
    if (m_start->date() != m_vm->customStart())
        m_start->setDate(m_vm->customStart());
    if (m_end->date() != m_vm->customEnd())
        m_end->setDate(m_vm->customEnd());
    const bool loading = m_vm->loading();
    if (loading && m_query->hasFocus()) {
        // Disabling the focused button would hand the focus to the next
        // widget of the page, and the page would scroll to it, away from
        // the filters: the row holds the focus meanwhile, and gives it back.
        m_customRow->setFocus(Qt::OtherFocusReason);
        m_queryHadFocus = true;
    }
    m_query->setEnabled(!loading);
    // Focus goes back only if the row still holds it; if the user moved it elsewhere during
    // loading, it stays there.
    if (!loading && m_queryHadFocus) {
        m_queryHadFocus = false;
        if (m_customRow->hasFocus())
            m_query->setFocus(Qt::OtherFocusReason);
    }
    const bool pending = m_vm->periodPending();
    // The note's text is cleared whenever it is hidden, so a stale period never lingers.
    m_pending->setText(pending ? pendingText(m_vm->shownPeriod()) : QString());
    m_pending->setVisible(pending);
    // Colours are reapplied on every render, including the one a palette change triggers.
    FormStyle::setTextColor(m_to, FormStyle::secondary(palette()));
    FormStyle::setTextColor(m_pending, NamedColor::orange());
    FormStyle::setTextColor(m_zoneNote, FormStyle::tertiary(palette()));
}
