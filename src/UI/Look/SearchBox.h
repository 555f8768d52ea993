#pragma once

#include "UI/Look/SearchBoxBase.h"

// The search box of pages: glass 12 px, 13 pt text, a faint primary
// tint (6 %) in a rounded rectangle of radius 8; the large variant: glass
// 14 px, 14.5 pt, radius 11, more padding. Return submits; the clear button
// empties the text and then submits once.
class SearchBox : public SearchBoxBase
{
    Q_OBJECT

public:
    explicit SearchBox(const QString &prompt = {}, bool large = false, QWidget *parent = nullptr);

    bool isLarge() const { return m_large; }

Q_SIGNALS:
    void submitted();

protected:
    QColor backgroundColor() const override;
    QColor glassColor() const override;
    QColor clearColor() const override;
    void onReturn() override { emit submitted(); }
    void onCleared() override { emit submitted(); }

private:
    bool m_large;
};
