#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

// The type filter of the card list: a row of capsule chips ("全部", "固定文字",
// "批量数据", "API", "图片"), 8 apart. The chosen chip is filled with the
// accent and has white text; the others sit on the control background.
// Picking a chip (also the chosen one) reports its value.
class CardTypeChips : public QWidget
{
    Q_OBJECT

public:
    // (label, value) in display order; the value is a card type or empty.
    static QList<std::pair<QString, QString>> types();

    explicit CardTypeChips(QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    QRect chipRect(int i) const;
    int count() const { return int(m_types.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void picked(const QString &value);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QList<std::pair<QString, QString>> m_types;
    QString m_value;
    int m_focus = 0;
};
