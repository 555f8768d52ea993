#pragma once

#include "UI/Form/FormFieldWidth.h"

#include <QList>
#include <QVariant>
#include <QWidget>

// A framed vertical list of options, each with a title and an optional
// second line; the chosen one carries a filled check disc. Exactly `width`
// wide. Up/Down move the choice while it has focus.
class FormOptionList : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QVariant value;
        QString title;
        QString detail; // empty for none
    };

    FormOptionList(QList<Option> options, const QVariant &selection, qreal width = 480, QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    QList<Option> options() const { return m_options; }

    QRect rowRect(int i) const;
    bool isSelected(int i) const { return m_options.at(i).value == m_selection; }
    // Separators drawn between rows.
    int separatorCount() const { return std::max<int>(0, int(m_options.size()) - 1); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(FormFieldWidth::minimum(m_width), sizeHint().height()); }

Q_SIGNALS:
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int rowHeight(int i) const;
    void pick(int i);

    QList<Option> m_options;
    QVariant m_selection;
    int m_width;
};
