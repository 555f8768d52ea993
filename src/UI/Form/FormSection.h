#pragma once

#include <QWidget>

class FormText;
class QVBoxLayout;

// A section of a grouped settings form: an optional header over a rounded
// group box that holds rows separated by hairlines, and an optional footer
// under it. Rows are padded 14 left and right; a row added `flush` fills the
// box from edge to edge (the box clips it to its rounded shape).
class FormSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 10;
    static constexpr int kRowPadH = 14;
    static constexpr int kRowPadV = 10;

    explicit FormSection(const QString &header = {}, QWidget *parent = nullptr);

    // A row whose content keeps the row padding; returns the row's holder.
    QWidget *addRow(QWidget *row);
    // Shows or hides a row (a holder returned above) with its hairline.
    void setRowVisible(QWidget *holder, bool visible);
    // A row titled on the left with a control on the right.
    QWidget *addLabeledRow(const QString &title, QWidget *control);
    // A row that fills the box edge to edge.
    void addFlushRow(QWidget *row);
    void setFooter(const QString &footer);

    FormText *headerLabel() const { return m_header; }
    FormText *footerLabel() const { return m_footer; }
    QWidget *box() const { return m_box; }

    // The colours of a grouped form: the page behind the groups and the box.
    static QColor pageColor(const QPalette &pal);
    static QColor boxColor(const QPalette &pal);

private:
    void addSeparatorIfNeeded();

    FormText *m_header = nullptr;
    FormText *m_footer = nullptr;
    QWidget *m_box;
    QVBoxLayout *m_rows;
};
