#pragma once

#include "Models/Publish.h"

#include <QList>
#include <QSet>
#include <QWidget>

class FormButton;
class ListBanner;
class Spinner;
class TitleBar;
class MaterialPickerModel;
class MaterialRowContent;
class QLabel;
class QListView;
class SearchField;

// The sheet in which the operator picks materials from the library: its
// own title bar ("选择素材", with the count in multiple mode) with "取消" and,
// in multiple mode, "确定"; the search field ("搜索素材标题", searched on
// Return); the materials, 20 a page, the next page when the last row comes
// into view. One click chooses a material (single mode) or ticks it
// (multiple mode). `done` reports the choice (largest id first in multiple
// mode) and the sheet closes; "取消" and Esc close it without a choice.
// A failed load shows its message in red with 重试: in the middle while
// nothing is listed, above the rows while some are.
class MaterialPickerView : public QWidget
{
    Q_OBJECT

public:
    MaterialPickerView(bool multiple, QSet<qint64> initial, QWidget *parent = nullptr);

    MaterialPickerModel *model() const { return m_model; }
    TitleBar *titleBar() const { return m_bar; }
    SearchField *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    MaterialRowContent *rowPainter() const { return m_rows; }
    FormButton *cancelButton() const { return m_cancel; }
    // Null in single mode.
    FormButton *confirmButton() const { return m_confirm; }
    QLabel *overlayLabel() const { return m_overlay; }
    FormButton *overlayRetry() const { return m_retry; }
    ListBanner *listBanner() const { return m_banner; }
    Spinner *overlaySpinner() const { return m_spinner; }
    Spinner *moreSpinner() const { return m_more; }

    // Chooses (single mode) or ticks (multiple mode) the material of a row.
    void press(int row);
    void confirm();
    void cancel();

    QSize sizeHint() const override { return QSize(620, 660); }

Q_SIGNALS:
    void done(const QList<Material> &materials);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void placeOverlay();
    void checkLastRow();
    void finish();

    MaterialPickerModel *m_model;
    TitleBar *m_bar;
    FormButton *m_cancel;
    FormButton *m_confirm = nullptr;
    SearchField *m_search;
    QListView *m_list;
    MaterialRowContent *m_rows;
    QLabel *m_overlay;
    FormButton *m_retry;
    ListBanner *m_banner;
    Spinner *m_spinner;
    Spinner *m_more;
    bool m_started = false;
    bool m_closed = false;
};
