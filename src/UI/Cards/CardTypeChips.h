#pragma once

#include "UI/Look/ChipRow.h"

#include <QList>
#include <QString>

#include <utility>

// The type filter of the card list: a row of capsule chips ("全部", "固定文字",
// "批量数据", "API", "图片"), 8 apart. The chosen chip is filled with the
// accent and has white text; the others sit on the control background.
// Picking a chip (also the chosen one) reports its value.
class CardTypeChips : public ChipRow
{
    Q_OBJECT

public:
    // (label, value) in display order; the value is a card type or empty.
    static QList<std::pair<QString, QString>> types();

    explicit CardTypeChips(QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    int count() const override { return int(m_types.size()); }
    QString chipText(int i) const override { return m_types.at(i).first; }

    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void picked(const QString &value);

protected:
    ChipLook chipLook(int i, const QPalette &pal) const override;
    void pick(int i) override;

private:
    QList<std::pair<QString, QString>> m_types;
    QString m_value;
};
