#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

// A row of equal cards (each `cardWidth` by 58, 12 apart) with a title and a
// detail line; the chosen card has an accent border and a check badge in its
// bottom-trailing corner. A disabled row keeps its own faint look (not the
// usual dimming) and ignores clicks.
class FormCards : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QVariant value;
        QString title;
        QString detail;
    };

    FormCards(QList<Option> options, const QVariant &selection, qreal cardWidth = 150, QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    QList<Option> options() const { return m_options; }
    bool isSelected(int i) const { return m_options.at(i).value == m_selection; }
    QRect cardRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void pick(int i);

    QList<Option> m_options;
    QVariant m_selection;
    int m_cardWidth;
};
