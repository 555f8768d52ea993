/*
 * Builds a scheduled rule's card once in the constructor, then refreshes all of its content from
 * m_rule, m_busy and m_accounts in render; setRule and palette changes both call render.
 * RuleCardText supplies the name, status colour, tags, fact values and run-button title, and the
 * card only places them. Clicking the error box flips m_expanded through setExpanded, which caps
 * the error label at two lines or removes the cap. elideName refits the name whenever render runs
 * or the card is resized. Every control click leaves the card as a signal.
 */
#include "UI/Publishing/RuleCard.h"

#include "Features/Publishing/RuleCardText.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/CompactTag.h"
#include "UI/Look/PlainText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The order fixes each fact's grid cell and must match the values list in render; fact() looks
// values up by these exact labels.
const QStringList kRuleFactNames = {u"发布账号"_s, u"素材"_s, u"发布时段"_s, u"累计发布"_s, u"下次执行"_s, u"上次执行"_s};
constexpr qreal kRuleErrorFont = 12.5;

// The run-state capsule: a dot, the label and, while busy, a spinner, all
// in the state's colour on that colour at 12 %.
class RuleCapsule : public QWidget
{
public:
    explicit RuleCapsule(QWidget *parent)
        : QWidget(parent)
    {
    }
    void setColor(const QColor &c)
    {
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(FormStyle::withAlpha(m_color, 0.12));
        // A radius of half the height gives a pill shape. The 6 px dot at x 9 matches the capsule
        // layout's left margin of 9 + 6 + 5, so the label begins after the dot.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(9, r.height() / 2 - 3, 6, 6));
    }

private:
    QColor m_color;
};

// The last-error box: the symbol and the text in red on red at 7 %; a click
// shows the whole text or two lines again.
class RuleErrorBox : public QAbstractButton
{
public:
    explicit RuleErrorBox(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor red = FormStyle::red(palette());
        FormStyle::fillRounded(p, QRectF(rect()), 8, FormStyle::withAlpha(red, 0.07));
        const qreal glyph = FormStyle::symbolBox(kRuleErrorFont);
        // Centres the glyph on the first text line: the 8 px top margin plus half of what the line
        // height exceeds the glyph by.
        const qreal lineTop = 8 + (QFontMetricsF(FormStyle::font(kRuleErrorFont)).height() - glyph) / 2;
        // The glyph at x 10 matches the error row's left margin, which reserves 10 + glyph + 6 px
        // for it.
        FormStyle::exclamationCircle(p, QRectF(10, lineTop, glyph, glyph), red, Qt::white);
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 8, palette());
    }
};

QLabel *ruleCardLabel(qreal px, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text format keeps rule names, facts and errors from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(FormStyle::font(px, weight));
    return label;
}

} // namespace

RuleCard::RuleCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"RuleCard"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_name = ruleCardLabel(15, QFont::DemiBold, this);
    m_name->setObjectName(u"ruleName"_s);
    header->addWidget(m_name, 0);
    m_capsule = new RuleCapsule(this);
    auto *capsule = new QHBoxLayout(m_capsule);
    capsule->setContentsMargins(9 + 6 + 5, 3, 9, 3);
    capsule->setSpacing(5);
    m_status = ruleCardLabel(12, QFont::Normal, m_capsule);
    m_status->setObjectName(u"ruleStatus"_s);
    capsule->addWidget(m_status);
    m_spinner = new Spinner(Spinner::Size::Small, m_capsule);
    m_spinner->setFixedSize(12, 12);
    capsule->addWidget(m_spinner);
    header->addWidget(m_capsule, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_switch = new FormSwitch(true, this);
    m_switch->setObjectName(u"ruleSwitch"_s);
    m_switch->setAccessibleName(u"启用"_s);
    header->addWidget(m_switch, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_tagRow = new QWidget(this);
    m_tags = new QHBoxLayout(m_tagRow);
    m_tags->setContentsMargins(0, 0, 0, 0);
    m_tags->setSpacing(6);
    column->addWidget(m_tagRow);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    // Cells fill two columns row by row; for example i = 3 (累计发布) goes to row 3 / 2 = 1, column 3
    // % 2 = 1.
    for (int i = 0; i < kRuleFactNames.size(); ++i) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(3);
        auto *label = ruleCardLabel(12, QFont::Normal, this);
        label->setText(kRuleFactNames.at(i));
        auto *value = ruleCardLabel(13.5, QFont::Normal, this);
        value->setObjectName(u"ruleFact%1"_s.arg(i));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Caps a value at two lines plus 2 px. The Ignored horizontal policy makes long values
        // wrap to the column width instead of widening the card.
        value->setMaximumHeight(QFontMetrics(value->font()).lineSpacing() * 2 + 2);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cell->addWidget(label);
        cell->addWidget(value);
        grid->addLayout(cell, i / 2, i % 2, Qt::AlignTop);
        m_factLabels.append(label);
        m_factValues.append(value);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    auto *errorBox = new RuleErrorBox(this);
    errorBox->setObjectName(u"ruleError"_s);
    m_errorBox = errorBox;
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(10 + int(FormStyle::symbolBox(kRuleErrorFont)) + 6, 8, 10, 8);
    m_errorText = ruleCardLabel(kRuleErrorFont, QFont::Normal, m_errorBox);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Mouse clicks pass through the label to the box, so a click on the text also toggles
    // expansion.
    m_errorText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_errorText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    errorRow->addWidget(m_errorText, 1);
    connect(errorBox, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_errorBox);

    column->addWidget(new Hairline(Qt::Horizontal, this));

    m_actions = new QWidget(this);
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(10);
    actions->addStretch(1);
    m_delete = new FormButton(u"删除"_s, FormButton::Look::Plain, [this] { Q_EMIT deleteRequested(); }, m_actions);
    m_delete->setDanger(true);
    m_delete->setObjectName(u"ruleDelete"_s);
    m_edit = new FormButton(u"编辑"_s, FormButton::Look::Plain, [this] { Q_EMIT editRequested(); }, m_actions);
    m_edit->setObjectName(u"ruleEdit"_s);
    m_run = new FormButton(u"立即执行"_s, FormButton::Look::Plain, [this] { Q_EMIT runRequested(); }, m_actions);
    m_run->setPrimary(true);
    m_run->setObjectName(u"ruleRun"_s);
    actions->addWidget(m_delete);
    actions->addWidget(m_edit);
    actions->addWidget(m_run);
    column->addWidget(m_actions);

    // The switch asks; the page answers with the rule it shows.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        Q_EMIT toggled(on);
        m_switch->setChecked(m_rule.enabled);
    });
    // Renders once with a default rule so every part has content before the first setRule.
    render();
}

void RuleCard::setRule(const ScheduledRule &rule, bool busy, const QList<Account> &accounts)
{
    // A card that shows another rule starts collapsed.
    if (!m_hasRule || rule.id != m_rule.id)
        m_expanded = false;
    m_hasRule = true;
    m_rule = rule;
    m_busy = busy;
    m_accounts = accounts;
    render();
}

QString RuleCard::fullName() const
{
    return RuleCardText::name(m_rule);
}

void RuleCard::render()
{
    const QColor color = RuleCardText::statusColor(m_rule.runStatus);
    // m_capsule was created as a RuleCapsule in the constructor.
    static_cast<RuleCapsule *>(m_capsule)->setColor(color);
    m_status->setText(m_rule.runStatusLabel());
    FormStyle::setTextColor(m_status, color);
    m_spinner->setVisible(m_busy);
    elideName();
    m_name->setToolTip(PlainText::toolTip(fullName()));
    m_switch->setChecked(m_rule.enabled);

    // Removes every item, including last render's trailing stretch; for a spacer, widget() is null
    // and deleting it does nothing.
    while (QLayoutItem *item = m_tags->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const RuleCardText::TagText &t : RuleCardText::tags(m_rule))
        m_tags->addWidget(new CompactTag(t.text, t.color, m_tagRow));
    // The trailing stretch keeps the tags left-aligned.
    m_tags->addStretch(1);

    // The order must match kRuleFactNames, because index i fills the cell under the i-th label.
    const QStringList values = {RuleCardText::accounts(m_rule, m_accounts), RuleCardText::materials(m_rule),
                                RuleCardText::windows(m_rule),          RuleCardText::total(m_rule),
                                RuleCardText::nextRun(m_rule),          RuleCardText::lastRun(m_rule)};
    const QPalette &pal = palette();
    // Colours are set again on each render, so a palette change reaches the labels.
    for (int i = 0; i < m_factValues.size(); ++i) {
        m_factValues.at(i)->setText(values.at(i));
        FormStyle::setTextColor(m_factLabels.at(i), FormStyle::tertiary(pal));
        FormStyle::setTextColor(m_factValues.at(i), FormStyle::primary(pal));
    }

    // The error box is hidden when lastError is empty.
    m_errorBox->setVisible(!m_rule.lastError.isEmpty());
    m_errorText->setText(m_rule.lastError);
    FormStyle::setTextColor(m_errorText, FormStyle::red(pal));
    // Reapplies the current cap and refreshes the accessible name for the new error text.
    setExpanded(m_expanded);

    m_run->setText(RuleCardText::runTitle(m_busy));
    m_actions->setEnabled(!m_busy);
}

void RuleCard::setExpanded(bool expanded)
{
    m_expanded = expanded;
    const int line = QFontMetrics(m_errorText->font()).lineSpacing();
    // Collapsed, the error shows two lines plus 2 px, the same cap as the fact values;
    // QWIDGETSIZE_MAX removes the cap.
    m_errorText->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : line * 2 + 2);
    m_errorBox->setAccessibleName(m_rule.lastError);
    // Asks the parent layout to query the card's size again now that the error's height has
    // changed.
    updateGeometry();
}

void RuleCard::elideName()
{
    // As wide as the name, at most what the capsule and the switch leave.
    const QString full = fullName();
    const QFontMetrics fm(m_name->font());
    // Subtracts the 18 px margins on both sides, the capsule, the switch and three 10 px header
    // gaps. With width 400, capsule 80 and switch 40, room is 400 − 36 − 80 − 40 − 30 = 214, so a
    // name measuring 300 px is elided to 214; the width never falls below 40.
    const int room = width() - 36 - m_capsule->sizeHint().width() - m_switch->sizeHint().width() - 3 * 10;
    const int w = std::max(40, std::min(fm.horizontalAdvance(full) + 2, room));
    m_name->setFixedWidth(w);
    m_name->setText(fm.elidedText(full, Qt::ElideRight, w));
}

QStringList RuleCard::tagTexts() const
{
    QStringList out;
    for (int i = 0; i < m_tags->count(); ++i) {
        // The trailing stretch has no widget, so qobject_cast yields null and the stretch is
        // skipped.
        if (auto *tag = qobject_cast<CompactTag *>(m_tags->itemAt(i)->widget()))
            out.append(tag->text());
    }
    return out;
}

QString RuleCard::fact(const QString &label) const
{
    const qsizetype i = kRuleFactNames.indexOf(label);
    // An unknown label yields an empty string.
    return i < 0 ? QString() : m_factValues.at(i)->text();
}

QAbstractButton *RuleCard::errorBox() const
{
    // m_errorBox was created as a RuleErrorBox, which is a QAbstractButton.
    return static_cast<QAbstractButton *>(m_errorBox);
}

void RuleCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // A 12 px rounded plate with a 1 px border in the primary colour at 0.14 × 0.6 alpha, inset by
    // half a pixel so the stroke stays inside the widget.
    FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, FormStyle::textBackground(pal),
                         FormStyle::primary(pal, 0.14 * 0.6), 1);
}

void RuleCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The name's room depends on the card width, so it is refitted on every resize.
    elideName();
}

void RuleCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // render reapplies every palette-derived text colour and the capsule colour.
    if (event->type() == QEvent::PaletteChange)
        render();
}
