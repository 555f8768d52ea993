/*
 * Holds the AI generation log list and the text and colours its rows show. load() fetches the list
 * through ListLoad, which numbers each load so that only the newest answer is applied. setFilter
 * only narrows what shown() returns from the loaded list and sends no request. overlay() uses the
 * load state and that narrowed list to decide what covers the cards. The static helpers each read
 * a single entry and share no state.
 */
#include "Features/Publishing/GenerationLogsModel.h"

#include "Core/APIError.h"
#include "Core/MediaURL.h"
#include "Core/Services/ScheduledPublishServices.h"
#include "Models/NamedColor.h"

#include <QPointer>
#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

GenerationLogsModel::GenerationLogsModel(QObject *parent)
    : QObject(parent)
    , m_load(ListLoad::Source::SellerServer, [this] { load(); }, this)
{
}

void GenerationLogsModel::setFilter(const QString &filter)
{
    m_filter = filter;
    Q_EMIT changed();
}

QList<GenerationLogItem> GenerationLogsModel::shown() const
{
    if (m_filter.isEmpty())
        return m_logs;
    QList<GenerationLogItem> out;
    for (const GenerationLogItem &item : m_logs) {
        if (item.type == m_filter)
            out.append(item);
    }
    return out;
}

QCoro::Task<void> GenerationLogsModel::load()
{
    QPointer<GenerationLogsModel> self(this);
    const int generation = m_load.beginFirst(QString());
    Q_EMIT changed();
    std::optional<QList<GenerationLogItem>> list;
    std::optional<APIError> failure;
    try {
        QCoro::Task<QList<GenerationLogItem>> request = API::generationLogs();
        list = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e;
    }
    // The model may have been destroyed, or a newer load may have begun, while the request was
    // out; either way this answer is dropped.
    if (!self || !m_load.isCurrent(generation))
        co_return;
    if (list) {
        m_load.firstLanded();
        m_logs = std::move(*list);
    } else {
        // A failure leaves m_logs as they were, so earlier entries stay shown beside the error.
        m_load.failed(failure.value_or(APIError()), true);
    }
    Q_EMIT changed();
}

GenerationLogsModel::Overlay GenerationLogsModel::overlay() const
{
    // The spinner and the error cover the cards only while nothing is loaded; once entries exist
    // they stay visible. Empty is judged after the filter, so a list holding only "copy" entries
    // shows Empty under the "image" filter.
    if (m_load.loading() && m_logs.isEmpty())
        return Overlay::Spinner;
    if (m_load.error() && m_logs.isEmpty())
        return Overlay::Error;
    if (shown().isEmpty())
        return Overlay::Empty;
    return Overlay::None;
}

bool GenerationLogsModel::isImage(const GenerationLogItem &item)
{
    return item.type == u"image";
}

bool GenerationLogsModel::isServerPath(const QString &summary)
{
    return summary.startsWith(u"static/"_s) || summary.startsWith(u"/static/"_s);
}

bool GenerationLogsModel::showsThumbnail(const GenerationLogItem &item)
{
    return isImage(item) && isServerPath(item.summary);
}

QString GenerationLogsModel::kindLabel(const GenerationLogItem &item)
{
    return isImage(item) ? u"AI 生图"_s : u"AI 文案"_s;
}

QString GenerationLogsModel::statusText(const QString &status)
{
    if (status == u"success")
        return u"成功"_s;
    if (status == u"failed")
        return u"失败"_s;
    return u"执行中"_s;
}

QColor GenerationLogsModel::statusColor(const QString &status)
{
    if (status == u"success")
        return NamedColor::green();
    if (status == u"failed")
        return NamedColor::red();
    return NamedColor::orange();
}

QString GenerationLogsModel::channelLine(const GenerationLogItem &item)
{
    QStringList parts;
    if (!item.channel.isEmpty())
        parts.append(item.channel);
    if (!item.model.isEmpty())
        parts.append(item.model);
    return parts.join(u" · "_s);
}

QString GenerationLogsModel::pictureName(const QString &summary)
{
    // "/static/gen/gen-105.png?x=1" loses its query, then keeps the text after the last slash:
    // "gen-105.png". A text such as "/" or "?a" leaves an empty name, and the untouched summary is
    // returned instead.
    QString path = summary.trimmed();
    if (const qsizetype query = path.indexOf(u'?'); query >= 0)
        path.truncate(query);
    while (path.endsWith(u'/'))
        path.chop(1);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? summary : name;
}

QString GenerationLogsModel::thumbnailURL(const QString &summary)
{
    return productThumbURL(serverAbsoluteURL(summary), 200);
}
