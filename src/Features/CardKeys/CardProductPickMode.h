#pragma once

#include <QString>

// Which product the picker sets: the key's bound product ("main") or its
// extra product ("extra").
enum class CardProductPickMode { main, extra };

inline QString cardProductPickModeName(CardProductPickMode mode)
{
    return mode == CardProductPickMode::main ? QStringLiteral("main") : QStringLiteral("extra");
}
