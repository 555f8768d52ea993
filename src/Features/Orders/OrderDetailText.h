#pragma once

#include "Models/CardStatus.h"
#include "Models/Order.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What the order detail pane shows for an order, as plain values: the action
// buttons a status offers, the labelled rows of each tab, the seller text,
// money and delivery labels, and the card-key lines of delivered codes. The
// pane only lays these out.
namespace OrderDetailText {

// The server-side actions on an order, in the order the header lists them.
enum class Action { ManualDelivery, NoLogisticsDelivery, ResendCard, Cancel };

struct ActionButton
{
    Action action;
    QString title;
    bool primary = false;
    bool danger = false;

    friend bool operator==(const ActionButton &, const ActionButton &) = default;
};

// One labelled value of a tab ("买家昵称", "买家 ID", …). `copy` asks for a
// copy button, which the pane shows only for a value that is not empty.
struct Field
{
    QString label;
    QString value;
    bool copy = false;
    // Shown on hover (the account id behind an account's name).
    QString hint;

    // What the row shows: the value, or "-" when it is empty.
    QString shown() const;
    // Whether the row carries a copy button ("-" is never copyable).
    bool copyable() const { return copy && !value.isEmpty(); }

    friend bool operator==(const Field &, const Field &) = default;
};

// The actions a status offers: the two deliveries for a shippable status,
// resending always, cancelling for a cancellable status (exact matches).
QList<ActionButton> actions(const QString &status);
QString actionTitle(Action action);
// The confirmation's message for an action on order `orderNo`.
QString confirmMessage(Action action, const QString &orderNo);
// Only cancelling is destructive.
bool isDestructive(Action action);
// The status an order is left in once the server accepted `action`: shipped
// after a delivery, cancelled after a cancel; none for a resend, which
// leaves the status as it was.
std::optional<QString> statusAfter(Action action);

// The header's title: the item title, else the item id.
QString title(const Order &order);
// "¥" followed by the server's amount text, unchanged.
QString money(const QString &amount);
// The label of a delivery method ("manual" → "手动发货", …); another value
// as it is; "-" for none.
QString deliveryLabel(const QString &method);
// The seller row: the account's name, or its id while no name is known. The
// id itself is the row's hint (sellerHint), never part of the text.
QString sellerText(const QString &accountName, const QString &cookieId);
// "账号 ID：id" while the row shows a name other than the id; else empty.
QString sellerHint(const QString &accountName, const QString &cookieId);
// The receiver section shows for a name or an address (a phone alone does not).
bool showsReceiver(const Order &order);

QList<Field> buyerFields(const Order &order, const QString &accountName);
QList<Field> receiverFields(const Order &order);
// The info tab's order facts; "规格" only when the order names one.
QList<Field> orderFields(const Order &order);
// The goods tab: title, id, "规格" (always), quantity and amount.
QList<Field> goodsFields(const Order &order);

// Whether the delivered goods can have card keys to look up: content other
// than the marker "无物流发货".
bool needsCardQuery(const Order &order);
// The colour of a card-key state: "used" green, "unredeemed" blue, "in_use"
// red, anything else gray (exact, case-sensitive).
QColor cardStatusColor(const QString &status);
// "使用时间 …" when the code was used, else "兑换时间 …" when redeemed, else empty.
QString cardTimeLine(const CardStatusItem &item);

// The short form of a code on a badge: "…" and the last four characters from
// five characters on, else the whole code.
QString shortCode(const QString &code);
// A badge: the short code, a blank and the state text ("未知" when empty).
QString badgeText(const CardStatusItem &item);
// The keys a row shows badges for: the first two.
QList<CardStatusItem> badgeItems(const QList<CardStatusItem> &cards);

} // namespace OrderDetailText

// Signals carry it, so queued connections and signal spies must know it.
Q_DECLARE_METATYPE(OrderDetailText::Action)
