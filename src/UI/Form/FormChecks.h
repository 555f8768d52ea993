#pragma once

#include <QList>
#include <QSet>
#include <QWidget>

#include <utility>

class FormCheckbox;
class FormFlowLayout;

// A group of check boxes over a set of keys, wrapping onto further lines
// (boxes 22 apart, lines 12 apart). A click inserts or removes only the
// clicked key; keys that match no option stay in the set.
class FormChecks : public QWidget
{
    Q_OBJECT

public:
    using Option = std::pair<QString, QString>; // key, title

    FormChecks(QList<Option> options, const QSet<QString> &selected, QWidget *parent = nullptr);

    QSet<QString> selected() const { return m_selected; }
    void setSelected(const QSet<QString> &selected);
    QList<FormCheckbox *> boxes() const { return m_boxes; }
    FormFlowLayout *flow() const { return m_flow; }

Q_SIGNALS:
    void selectedChanged(const QSet<QString> &selected);

private:
    void sync();

    QList<Option> m_options;
    QSet<QString> m_selected;
    QList<FormCheckbox *> m_boxes;
    FormFlowLayout *m_flow;
};
