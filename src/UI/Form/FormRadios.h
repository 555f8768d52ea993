/*
 * Declares a fixed-size radio row whose options pair a QVariant value with a title, and which
 * reports user choices through selectionChanged.
 */
#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <utility>

// A row of radio buttons with titles, 22 apart; it never wraps.
class FormRadios : public QWidget
{
    Q_OBJECT

public:
    using Option = std::pair<QVariant, QString>;

    FormRadios(QList<Option> options, const QVariant &selection, QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    QList<Option> options() const { return m_options; }
    // Uses QVariant equality, so options sharing a value are all shown selected together.
    bool isSelected(int i) const { return m_options.at(i).first == m_selection; }
    QRect optionRect(int i) const;

    QSize sizeHint() const override;
    // Matching sizeHint means a layout can never squeeze the row narrower than its options.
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
};
