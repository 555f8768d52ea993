/*
 * Shows one agent as a focusable row: a bold name, a description of at most two lines, an info
 * line and an on/off switch. Clicks, keys and the context menu become request signals; the row
 * never changes the agent itself. setAgent stores the agent and refreshes the texts. The name and
 * info line are elided to their labels' current widths, and an event filter redoes this whenever
 * either label is resized. The switch is reset to the stored state on every click, so it only
 * moves when the owner passes new data through setAgent.
 */
#include "UI/AI/AgentRow.h"

#include "Features/AI/AgentEdits.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

AgentRow::AgentRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"AgentRow"_s);
    setFocusPolicy(Qt::StrongFocus);
    FormStyle::trackKeyboardFocus();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(10);
    auto *column = new QVBoxLayout;
    column->setSpacing(5);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(FormStyle::font(13, QFont::Bold));
    // The name takes the width the row leaves beside the switch and the
    // menu button, and is cut to it (a long name never pushes them out).
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The zero minimum, together with the Ignored policy, lets the label shrink below its text
    // width; elideTexts then cuts the text to fit.
    m_name->setMinimumWidth(0);
    // Resizes of this label trigger re-eliding in eventFilter.
    m_name->installEventFilter(this);
    column->addWidget(m_name);
    m_description = new QLabel(this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setFont(FormStyle::font(11));
    // Caps the description at two lines plus 2 px, so longer text is clipped.
    m_description->setMaximumHeight(m_description->fontMetrics().lineSpacing() * 2 + 2);
    column->addWidget(m_description);
    m_info = new QLabel(this);
    m_info->setTextFormat(Qt::PlainText);
    m_info->setFont(FormStyle::font(10.5));
    m_info->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_info->setMinimumWidth(0);
    m_info->installEventFilter(this);
    column->addWidget(m_info);
    row->addLayout(column, 1);
    m_switch = new FormSwitch(false, this);
    m_switch->setObjectName(u"agentRowSwitch"_s);
    m_switch->setAccessibleName(u"启用"_s);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // The switch asks; the row follows the list.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        // Snaps back to the stored state at once. The requested state travels only in the signal,
        // and the switch changes when setAgent brings new data.
        m_switch->setChecked(m_agent.isActive);
        Q_EMIT toggleRequested(on);
    });
    applyColors();
}

void AgentRow::setSelected(bool selected)
{
    // Skips the repaint when nothing changed.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void AgentRow::addTrailing(QWidget *widget)
{
    // Adds the widget after the switch; nothing is added if the layout is not the row's
    // QHBoxLayout.
    if (auto *row = qobject_cast<QHBoxLayout *>(layout()))
        row->addWidget(widget, 0, Qt::AlignVCenter);
}

void AgentRow::setAgent(const Agent &agent)
{
    m_agent = agent;
    m_description->setText(agent.description);
    m_description->setVisible(!agent.description.isEmpty());
    // elideTexts reads m_agent, so it must run after the assignment above.
    elideTexts();
    m_switch->setChecked(agent.isActive);
    setAccessibleName(agent.name);
}

void AgentRow::elideTexts()
{
    // Before the first layout the width can be 0, so the text is cut to nothing until the first
    // resize re-elides it.
    m_name->setText(m_name->fontMetrics().elidedText(m_agent.name, Qt::ElideRight, std::max(0, m_name->width())));
    const QString info = infoText();
    m_info->setText(m_info->fontMetrics().elidedText(info, Qt::ElideRight, std::max(0, m_info->width())));
    // A tooltip with the full text is set only when eliding actually cut the text.
    m_info->setToolTip(m_info->text() == info ? QString() : PlainText::toolTip(info));
    m_name->setToolTip(m_name->text() == m_agent.name ? QString() : PlainText::toolTip(m_agent.name));
}

bool AgentRow::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the two elided labels matter. The base result is returned, so the event
    // still reaches the label.
    if ((watched == m_name || watched == m_info) && event->type() == QEvent::Resize)
        elideTexts();
    return QWidget::eventFilter(watched, event);
}

QString AgentRow::infoText() const
{
    return AgentEdits::rowInfo(m_agent).join(u"    "_s);
}

bool AgentRow::showsDescription() const
{
    return m_description->isVisibleTo(this);
}

void AgentRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected)
        FormStyle::fillRounded(p, QRectF(rect()).adjusted(6, 1, -6, -1), 9, FormStyle::accent(palette(), 0.16));
    if (hasFocus() && FormStyle::showsFocus(this))
        FormStyle::focusRing(p, QRectF(rect()).adjusted(3, 2, -3, -2), 8, palette());
    p.fillRect(QRectF(16, height() - 1, width() - 32, 1), FormStyle::primary(palette(), 0.08));
}

void AgentRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A left release inside the row but outside the switch opens the agent, so flipping the switch
    // never also opens the form.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && !m_switch->geometry().contains(event->position().toPoint()))
        Q_EMIT openRequested();
    QWidget::mouseReleaseEvent(event);
}

void AgentRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT openRequested();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        Q_EMIT deleteRequested();
        return;
    case Qt::Key_Space:
        // Space asks for the opposite of the stored state, the same request the switch makes.
        Q_EMIT toggleRequested(!m_agent.isActive);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AgentRow::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
}

void AgentRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Text colours come from the palette, so they are reapplied when it changes.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AgentRow::applyColors()
{
    const QPalette &pal = palette();
    FormStyle::setTextColor(m_name, FormStyle::primary(pal));
    FormStyle::setTextColor(m_description, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_info, FormStyle::tertiary(pal));
    update();
}
