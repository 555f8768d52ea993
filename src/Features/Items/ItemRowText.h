#pragma once

#include "Models/Account.h"
#include "Models/ShopItem.h"

#include <QColor>
#include <QList>
#include <QString>

#include <utility>

// The texts the item rows, the filter menus and the item detail show for an
// item, in one place so that every screen says the same.
namespace ItemRowText {

// The title, else the item id.
QString title(const ShopItem &item);
// "¥" and the price with every "¥", "￥" and space removed from both ends;
// empty when the item has no price.
QString price(const ShopItem &item);
// "库存 " and the stock; empty without a stock.
QString stock(const ShopItem &item);
// "ID " and the item id.
QString idLine(const ShopItem &item);
// The flag tags in their order, each with its colour.
QList<std::pair<QString, QColor>> tags(const ShopItem &item);
// The picture's address: a path beginning with "/" goes on the server's
// address; anything else is used unchanged. Empty without a picture.
QString imageURL(const QString &image);

// The detail's title: the title, else the item id, else "商品".
QString detailTitle(const ShopItem &item);
// "已启用", "已配置，未启用" or "未配置".
QString replyStatus(const ShopItem &item);
// "已配置" or "未配置".
QString promptStatus(const ShopItem &item);
// "修改配置" when configured, else "去配置".
QString linkTitle(bool configured);

// An account in the filter menu: its remark, else its id.
QString accountTitle(const Account &account);
// The filter menu's label: "全部账号" for no account; else the remark of the
// account with that id, its id when the remark is empty, or the id as given
// when no account has it.
QString accountLabel(const QString &accountId, const QList<Account> &accounts);

} // namespace ItemRowText
