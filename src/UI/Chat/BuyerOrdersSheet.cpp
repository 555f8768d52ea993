/*
 * Keeps the one orders-sheet opener in a function-local static; open calls it only when it has
 * been set.
 */
#include "UI/Chat/BuyerOrdersSheet.h"

namespace BuyerOrdersSheet {

namespace {
Opener &opener()
{
    static Opener o;
    return o;
}
} // namespace

void setOpener(Opener o) { opener() = std::move(o); }

bool available() { return bool(opener()); }

void open(QWidget *parent, const QString &accountId, const QString &buyerId, const QString &chatId)
{
    if (opener())
        opener()(parent, accountId, buyerId, chatId);
}

} // namespace BuyerOrdersSheet
