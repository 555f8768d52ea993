/*
 * Builds one FormCheckbox per option inside a wrapping flow layout, with the boxes kept in the
 * same order as m_options. sync relies on that order, matching boxes to options by index. A click
 * edits the stored set rather than reading the boxes back, so keys that have no box survive.
 */
#include "UI/Form/FormChecks.h"

#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormFlowLayout.h"

FormChecks::FormChecks(QList<Option> options, const QSet<QString> &selected, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selected(selected), m_flow(new FormFlowLayout(22, 12, this))
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With height-for-width, the parent layout asks the flow layout how tall the wrapped lines are
    // at the given width.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    m_flow->setContentsMargins(0, 7, 0, 0);
    for (const Option &option : std::as_const(m_options)) {
        auto *box = new FormCheckbox(option.second, m_selected.contains(option.first), this);
        const QString key = option.first;
        connect(box, &QAbstractButton::clicked, this, [this, key](bool on) {
            QSet<QString> next = m_selected;
            if (on)
                next.insert(key);
            else
                next.remove(key);
            m_selected = next;
            // Re-syncing after a click brings every box back in line with the set.
            sync();
            Q_EMIT selectedChanged(m_selected);
        });
        m_flow->addWidget(box);
        m_boxes.append(box);
    }
}

void FormChecks::setSelected(const QSet<QString> &selected)
{
    // Unlike a click, this does not emit selectedChanged.
    m_selected = selected;
    sync();
}

void FormChecks::sync()
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i)->setChecked(m_selected.contains(m_options.at(i).first));
}

#include "moc_FormChecks.cpp"
