#pragma once

#include "Models/CardStatus.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class BuyerCardModel;
class CardStatusTags;
class Spinner;
class QGridLayout;
class QLabel;
class QToolButton;
class VPNStateTag;

// The buyer panel's "卡密状态": the buyer's newest card key with its code
// (copy, manage), status and VPN state, product, channel and the time left,
// "这位买家共 N 张卡密…" from two keys on, "管理" and the re-query button.
// Absent while the buyer holds no key. The time left is redrawn every 30 s;
// while the window is active the shown key's VPN state is read every 30 s.
class BuyerCardSection : public QWidget
{
    Q_OBJECT

public:
    using Manage = std::function<void(const std::optional<QString> &code)>;

    static inline int redrawMs = 30000; // tests shorten them
    static inline int vpnMs = 30000;

    BuyerCardSection(BuyerCardModel *model, Manage manage, QWidget *parent = nullptr);

    BuyerCardModel *model() const { return m_model; }
    QToolButton *manageButton() const { return m_manage; }
    QToolButton *refreshButton() const { return m_refresh; }
    Spinner *spinner() const { return m_spinner; }
    QToolButton *copyButton() const { return m_copy; }
    QToolButton *openKeyButton() const { return m_open; }
    // The value shown after a row's label ("卡密", "状态", "类型", "通道", "到期"),
    // "" when the row is hidden.
    QString rowText(const QString &label) const;
    QString hintText() const;
    std::optional<CardStatusItem> shownCard() const { return m_shown; }
    bool isVPNLoopRunning() const { return m_vpnTimer.isActive(); }
    // Redraws the rows against `now` (the 30 s timer passes the clock).
    void redraw(const QDateTime &now);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void sync();
    void restartVPN();
    void applyColours();

    BuyerCardModel *m_model;
    Manage m_onManage;
    QLabel *m_title;
    QToolButton *m_manage;
    QToolButton *m_refresh;
    Spinner *m_spinner;
    QGridLayout *m_grid;
    QList<QLabel *> m_labels;
    QLabel *m_code;
    QToolButton *m_copy;
    QToolButton *m_open;
    CardStatusTags *m_status;
    VPNStateTag *m_vpn;
    QLabel *m_product;
    QLabel *m_channel;
    QLabel *m_remaining;
    QLabel *m_expiry;
    QList<QWidget *> m_rowWidgets[5];
    QLabel *m_hint;
    std::optional<CardStatusItem> m_shown;
    QTimer m_redraw;
    QTimer m_vpnTimer;
    bool m_vpnBusy = false;
};
