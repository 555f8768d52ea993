#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// The key/value lines of the card-key detail in adaptive columns: as many
// columns at least 260 wide as fit, 24 apart, rows 12 apart. A line is the
// label with "：" in the secondary colour, then the value (selectable,
// one line, plain text, the whole value also as its tooltip), or the placeholder in the tertiary colour while the
// value is empty.
class CardKeyKVGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinColumn = 260;
    static constexpr int kColumnGap = 24;
    static constexpr int kRowGap = 12;

    struct Line
    {
        QString label;
        QString value;
        QString placeholder;
    };

    explicit CardKeyKVGrid(QWidget *parent = nullptr);

    void setLines(const QList<Line> &lines);
    const QList<Line> &lines() const { return m_lines; }
    int columns() const { return m_columns; }
    // The text shown for a label (value or placeholder); empty for none.
    QString shown(const QString &label) const;
    QLabel *valueLabel(const QString &label) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void place();
    void applyColors();
    int columnsFor(int width) const;

    QList<Line> m_lines;
    QList<QWidget *> m_cells;
    QList<QLabel *> m_values;
    QGridLayout *m_grid;
    int m_columns = 1;
};
