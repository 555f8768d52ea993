/*
 * Merges model reset, insert and data-change signals into one deferred run per event-loop turn,
 * using a shared flag that is set when a call is queued and cleared just before run executes.
 */
#include "UI/Chat/MessageChangeWatch.h"

#include <QAbstractItemModel>
#include <QTimer>

#include <memory>

namespace MessageChangeWatch {

void follow(QAbstractItemModel *model, QObject *context, std::function<void()> run)
{
    auto queued = std::make_shared<bool>(false);
    auto queue = [context, queued, run = std::move(run)] {
        if (*queued)
            return;
        *queued = true;
        QTimer::singleShot(0, context, [queued, run] {
            *queued = false;
            run();
        });
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, context, queue);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context, queue);
    QObject::connect(model, &QAbstractItemModel::dataChanged, context, queue);
}

} // namespace MessageChangeWatch
