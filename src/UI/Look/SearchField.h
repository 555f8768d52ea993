#pragma once

#include "UI/Look/SearchBoxBase.h"

// The rounded search box at the top of the item, card-key and material lists:
// glass and clear symbols in the secondary colour, on the control background
// in a rounded rectangle of radius 12, with 12 × 6 px around it. Return runs
// `search` (also with an empty text); the clear button only empties the text
// (screens that reload on clearing watch textChanged).
class SearchField : public SearchBoxBase
{
    Q_OBJECT

public:
    explicit SearchField(const QString &prompt = {}, QWidget *parent = nullptr);

Q_SIGNALS:
    void search();

protected:
    QColor backgroundColor() const override;
    QColor glassColor() const override;
    QColor clearColor() const override;
    void onReturn() override { emit search(); }
    void onCleared() override {}
};
