/*
 * Lays out a title and optional subtitle in a column beside a switch, inside a painted frame.
 * Reads and writes of the on state go straight to the switch, and only user clicks on the switch
 * are reported as toggled.
 */
#include "UI/Form/MFSwitchRow.h"

#include "UI/Look/MFStyle.h"
#include "UI/Form/MFSwitch.h"
#include "UI/Form/MFText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

MFSwitchRow::MFSwitchRow(const QString &title, const QString &subtitle, bool isOn, qreal width, QWidget *parent)
    : QWidget(parent)
{
    // The width is fixed and the height comes from the layout's contents and margins.
    setFixedWidth(qRound(width));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 11, 14, 11);
    row->setSpacing(12);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = new MFText(title, 14, [](const QPalette &pal) { return MFStyle::primary(pal); }, this);
    m_title->setWeight(QFont::Medium);
    column->addWidget(m_title);
    // Only a null subtitle is left out; an empty but non-null one still gets its label.
    if (!subtitle.isNull()) {
        m_subtitle = new MFText(subtitle, 12, [](const QPalette &pal) { return MFStyle::tertiary(pal); }, this);
        column->addWidget(m_subtitle);
    }
    // The column takes all the stretch, which keeps the switch pinned at the trailing end.
    row->addLayout(column, 1);
    m_switch = new MFSwitch(isOn, this);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // clicked fires for user clicks but not for setChecked, so setOn() never emits toggled.
    connect(m_switch, &QAbstractButton::clicked, this, &MFSwitchRow::toggled);
}

bool MFSwitchRow::isOn() const
{
    return m_switch->isChecked();
}

void MFSwitchRow::setOn(bool on)
{
    m_switch->setChecked(on);
}

QString MFSwitchRow::title() const
{
    return m_title->text();
}

void MFSwitchRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    MFStyle::fillRounded(p, rect(), MFStyle::kFieldRadius, MFStyle::textBackground(palette()),
                         MFStyle::border(palette()), 1);
}

#include "moc_MFSwitchRow.cpp"
