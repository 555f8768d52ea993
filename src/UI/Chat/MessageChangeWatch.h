#pragma once

#include <functional>

class QAbstractItemModel;
class QObject;

namespace MessageChangeWatch {

// Runs `run` once the event loop is free after the messages of `model` reset,
// gain rows or change: a burst of merges is worked out once. Stops with
// `context`.
void follow(QAbstractItemModel *model, QObject *context, std::function<void()> run);

} // namespace MessageChangeWatch
