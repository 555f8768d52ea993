#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Where the order screens get a buyer's card-key manager from. The card-key
// area registers a factory at start-up; until one is registered the order
// pane has no "卡密管理" tab and the buyer's orders sheet no card mode.
namespace OrderCardKeysProvider {

struct Args
{
    QString accountId;
    QString buyerId;
    QString currentOrderNo;
    int listWidth = 208;
    std::function<void()> onBack;       // none: no back button
    std::optional<QString> initialCode; // a key to preselect
};

using Factory = std::function<QWidget *(const Args &args, QWidget *parent)>;

void setFactory(Factory factory);
bool available();
// The manager for `args`, or null while no factory is registered.
QWidget *create(const Args &args, QWidget *parent);

} // namespace OrderCardKeysProvider
