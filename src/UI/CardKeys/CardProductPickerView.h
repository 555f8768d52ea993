#pragma once

#include "Features/CardKeys/CardProductPickMode.h"
#include "Models/CardKey.h"

#include <QList>
#include <QWidget>

#include <functional>

class CardProductPickerModel;
class CardProductPickerRow;
class Spinner;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class SearchField;

// The sheet in which the operator picks a key's main or extra product: the
// header (mode, the current product, close), the search, the rows with the
// reasons some cannot be chosen (and, for the extra product, the row that
// clears it), and the confirmation bar. Confirming hands the chosen id (""
// for the clear choice) to `onPick` once and closes the sheet; it never
// changes the key itself. 500 × 640, its own chrome.
class CardProductPickerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{500, 640};
    using OnPick = std::function<void(const QString &productId)>;

    CardProductPickerView(const CardKey &card, CardProductPickMode mode, OnPick onPick, QWidget *parent = nullptr);
    ~CardProductPickerView() override;

    CardProductPickerModel *model() const { return m_model; }
    SearchField *searchField() const { return m_search; }
    QList<CardProductPickerRow *> rows() const { return m_rows; }
    CardProductPickerRow *clearRow() const { return m_clearRow; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *currentLabel() const { return m_current; }
    // The text over the list ("" while rows show, the error, or the empty text).
    QString listMessage() const;
    QString summaryTitle() const;

    QSize sizeHint() const override { return kSize; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void applyColors();
    void confirm();
    void closeSheet();

    CardProductPickerModel *m_model;
    OnPick m_onPick;
    bool m_confirmed = false;

    QLabel *m_tile;
    QLabel *m_title;
    QLabel *m_currentCaption;
    QLabel *m_current;
    QToolButton *m_close;
    SearchField *m_search;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
    QList<CardProductPickerRow *> m_rows;
    CardProductPickerRow *m_clearRow = nullptr;
    Spinner *m_spinner;
    QLabel *m_message;
    QWidget *m_bar;
    QWidget *m_summary;
    QLabel *m_summaryTitle;
    QLabel *m_summaryDetail;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};
