#pragma once

#include "Features/Orders/CustomerOrdersModel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class FormButton;
class OrderDetailPane;
class QMenu;
class RowButton;
class Spinner;
class QLabel;
class QStackedLayout;
class QStackedWidget;
class QVBoxLayout;
class SheetFrame;

// The buyer's orders with one seller account, beside a chat: the list of
// orders (330 wide, with up to two card-key badges per order) and the
// selected order's detail pane. "完成" (also Return and Escape) closes it.
// With the card-key area registered, a header button switches the body to
// the buyer's card-key manager and back. A failed order query shows
// "加载失败" with "重试".
class CustomerOrdersSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kMinimum{1020, 620};
    static constexpr QSize kIdeal{1120, 720};
    static constexpr int kListWidth = 330;

    CustomerOrdersSheet(const QString &accountId, const QString &buyerId, const QString &chatId,
                           const std::optional<QString> &initialCard = std::nullopt, bool cardMode = false,
                           QWidget *parent = nullptr);
    ~CustomerOrdersSheet() override;

    // Opens the sheet window-modally over `parent` (deleted when closed).
    static SheetFrame *present(QWidget *parent, const QString &accountId, const QString &buyerId,
                               const QString &chatId, const std::optional<QString> &initialCard = std::nullopt,
                               bool cardMode = false);

    CustomerOrdersModel *model() const { return m_model; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *countLabel() const { return m_count; }
    FormButton *modeButton() const { return m_mode; }
    FormButton *doneButton() const { return m_done; }
    FormButton *retryButton() const { return m_retry; }
    QList<RowButton *> rows() const;
    RowButton *rowOf(const QString &orderNo) const { return m_rows.value(orderNo); }
    OrderDetailPane *detail() const { return m_detail; }
    QWidget *cardManager() const { return m_cardManager; }
    // What the list shows over its rows: "spinner", "empty", "failed" or "".
    QString listState() const;
    QString failureText() const;
    // The open row menu, if any.
    QMenu *rowMenu() const;

    // The row's context menu action: copies the order number.
    static void copyOrderNumber(const QString &orderNo);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void sync();
    void rebuildRows();
    void syncDetail();
    void syncMode();
    void finish();

    CustomerOrdersModel *m_model;
    QLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    FormButton *m_mode = nullptr;
    FormButton *m_done = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_orderPage = nullptr;
    QWidget *m_cardPage = nullptr;
    QPointer<QWidget> m_cardManager;
    QString m_cardManagerOrder;
    QWidget *m_listContent = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QHash<QString, RowButton *> m_rows;
    QPointer<QWidget> m_rowMenu; // a QMenu
    QWidget *m_overlay = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_failedText = nullptr;
    FormButton *m_retry = nullptr;
    QWidget *m_detailPane = nullptr;
    QStackedLayout *m_detailStack = nullptr;
    QWidget *m_placeholder = nullptr;
    QPointer<OrderDetailPane> m_detail;
    QString m_detailOrder;
    QList<CustomerOrder> m_shownOrders;
    QHash<QString, QList<CardStatusItem>> m_shownCards;
    bool m_started = false;
    bool m_rebuildQueued = false;
};
