/*
 * Holds one process-wide factory in a function-local static. setFactory replaces it, and available
 * and create test it before use.
 */
#include "UI/Orders/OrderCardKeysProvider.h"

namespace OrderCardKeysProvider {

namespace {
Factory &factory()
{
    static Factory f;
    return f;
}
} // namespace

void setFactory(Factory f) { factory() = std::move(f); }

bool available() { return bool(factory()); }

QWidget *create(const Args &args, QWidget *parent) { return factory() ? factory()(args, parent) : nullptr; }

} // namespace OrderCardKeysProvider
