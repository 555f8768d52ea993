/*
 * Lays out a framed row: a title column that takes the spare width, and a switch at the end. The
 * row itself paints only the frame. The on state lives in the FormSwitch; isOn and setOn read and
 * write it, and the row forwards the switch's clicked signal as toggled, so setOn emits nothing.
 */
#include "UI/Form/FormSwitchRow.h"

#include "UI/Look/FormStyle.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/FormText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

FormSwitchRow::FormSwitchRow(const QString &title, const QString &subtitle, bool isOn, qreal width, QWidget *parent)
    : QWidget(parent), m_width(qRound(width))
{
    FormFieldWidth::shrinkable(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(12);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = new FormText(title, 14, [](const QPalette &pal) { return FormStyle::primary(pal); }, this);
    m_title->setWeight(QFont::Medium);
    column->addWidget(m_title);
    // The test is isNull rather than isEmpty: an empty but non-null subtitle still gets a label,
    // while a null QString leaves m_subtitle null.
    if (!subtitle.isNull()) {
        m_subtitle = new FormText(subtitle, 12, [](const QPalette &pal) { return FormStyle::tertiary(pal); }, this);
        column->addWidget(m_subtitle);
    }
    row->addLayout(column, 1);
    m_switch = new FormSwitch(isOn, this);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // clicked carries the new checked state and fires for clicks and keys, not for setChecked.
    connect(m_switch, &QAbstractButton::clicked, this, &FormSwitchRow::toggled);
}

QSize FormSwitchRow::sizeHint() const
{
    // Only the width is fixed; the height comes from the layout, so a subtitle or a wrapped title
    // makes the row taller.
    return QSize(m_width, QWidget::sizeHint().height());
}

QSize FormSwitchRow::minimumSizeHint() const
{
    // The preferred height is used here too, so the row can narrow but never gets shorter.
    return QSize(FormFieldWidth::minimum(m_width), QWidget::sizeHint().height());
}

bool FormSwitchRow::isOn() const
{
    return m_switch->isChecked();
}

void FormSwitchRow::setOn(bool on)
{
    m_switch->setChecked(on);
}

QString FormSwitchRow::title() const
{
    return m_title->text();
}

void FormSwitchRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FormStyle::fillRounded(p, rect(), FormStyle::kFieldRadius, FormStyle::textBackground(palette()),
                         FormStyle::border(palette()), 1);
}

#include "moc_FormSwitchRow.cpp"
