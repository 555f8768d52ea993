#pragma once

#include <QWidget>

class AccountChips;
class CardLinkedItemsModel;
class FormButton;
class FormInput;
class Spinner;
class QLabel;
class QListView;

// "管理关联商品": which marketplace items a delivery card delivers for. The
// linked items on top (foldable, with "清空已关联"), then the search results
// not yet linked; a click on a row links or unlinks it. The search runs on
// Return (or at once when the field is cleared) and by seller account; "全部
// 关联（当前列表）" links every match, not only the pages loaded. Nothing is
// written before "保存", which sends the whole list. Read-only, it shows the
// linked items and a close button only.
class CardLinkedItemsView : public QWidget
{
    Q_OBJECT

public:
    CardLinkedItemsView(qint64 cardId, const QString &cardName, bool readonly, QWidget *parent = nullptr);

    CardLinkedItemsModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    FormInput *searchField() const { return m_search; }
    FormButton *selectAllButton() const { return m_selectAll; }
    AccountChips *accountChips() const { return m_chips; }
    FormButton *cancelButton() const { return m_cancel; }
    FormButton *saveButton() const { return m_save; }
    FormButton *retryButton() const { return m_retry; }
    Spinner *saveSpinner() const { return m_saveSpinner; }
    // The state over the list: "" while none, else the initial load's error.
    QString overlayText() const;
    bool showsOverlaySpinner() const;
    // The change summary as shown: "已关联 N 个", then "新增 n" and "移除 n".
    QStringList summary() const;

    QSize sizeHint() const override { return QSize(780, 720); }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void applyColors();
    void placeOverlay();
    void closePage();
    void showAlert();
    void maybeLoadMore();

    CardLinkedItemsModel *m_model;
    bool m_started = false;
    QLabel *m_title;
    QLabel *m_subtitle;
    FormInput *m_search = nullptr;
    FormButton *m_selectAll = nullptr;
    AccountChips *m_chips = nullptr;
    QListView *m_list;
    QWidget *m_overlay;
    Spinner *m_overlaySpinner;
    QLabel *m_overlayText;
    FormButton *m_retry;
    QLabel *m_total = nullptr;
    QLabel *m_added = nullptr;
    QLabel *m_removed = nullptr;
    FormButton *m_cancel;
    FormButton *m_save = nullptr;
    Spinner *m_saveSpinner = nullptr;
};
