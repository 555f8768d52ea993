#include "Core/ListLoad.h"

#include "Core/APIClient.h"
#include "Core/CardKeys/CardKeyReach.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

std::chrono::milliseconds g_listRetryFirst = ListLoad::kRetryFirst;
std::chrono::milliseconds g_listRetryLast = ListLoad::kRetryLast;

} // namespace

ListLoad::ListLoad(Source source, std::function<void()> reload, QObject *parent)
    : QObject(parent)
    , m_reload(std::move(reload))
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ListLoad::revive);
    if (source == Source::CardKeySystem)
        connect(&CardKeyReach::shared(), &CardKeyReach::answered, this, &ListLoad::revive);
    else
        connect(&APIClient::shared(), &APIClient::serverAnswered, this, &ListLoad::revive);
}

int ListLoad::beginFirst(const QString &query)
{
    ++m_generation;
    m_byRetry = m_retrying;
    m_askedQuery = query;
    m_firstLanded = false;
    m_loading = true;
    return m_generation;
}

bool ListLoad::mayAskNext(bool more) const
{
    return more && m_firstLanded && !m_loading;
}

int ListLoad::beginNext()
{
    m_byRetry = false;
    m_loading = true;
    return m_generation;
}

bool ListLoad::firstLanded()
{
    const bool fresh = !m_rowsKnown || m_rowsQuery != m_askedQuery || m_copyTime.has_value();
    m_rowsQuery = m_askedQuery;
    m_rowsKnown = true;
    m_copyTime.reset();
    m_firstLanded = true;
    m_loading = false;
    m_error.reset();
    disarm();
    return fresh;
}

void ListLoad::nextLanded()
{
    m_loading = false;
    m_error.reset();
    disarm();
}

bool ListLoad::failed(const APIError &error, bool first)
{
    m_loading = false;
    if (error.cancelled)
        return false;
    m_error = error.message;
    if (error.unreachable)
        arm();
    else
        disarm();
    if (!first || (m_rowsKnown && m_rowsQuery == m_askedQuery))
        return false; // rows of the failed query itself (a copy stays marked)
    m_rowsKnown = false;
    m_copyTime.reset();
    return true;
}

void ListLoad::showCopy(const QDateTime &at, const QString &query)
{
    m_copyTime = at;
    m_rowsQuery = query;
    m_rowsKnown = true;
}

QString ListLoad::copyText() const
{
    return m_copyTime ? copyText(*m_copyTime) : QString();
}

QString ListLoad::copyText(const QDateTime &at)
{
    return u"离线副本 · "_s + at.toLocalTime().toString(u"HH:mm"_s);
}

void ListLoad::setRetryWaits(std::chrono::milliseconds first, std::chrono::milliseconds last)
{
    g_listRetryFirst = first;
    g_listRetryLast = last;
}

void ListLoad::arm()
{
    m_waiting = true;
    m_wait = m_wait.count() == 0 ? g_listRetryFirst : std::min(m_wait * 2, g_listRetryLast);
    m_retry.start(m_wait);
}

void ListLoad::disarm()
{
    m_waiting = false;
    m_wait = std::chrono::milliseconds(0);
    m_retry.stop();
}

void ListLoad::revive()
{
    // Only a list that failed for want of an answer, and not while it asks.
    if (!m_waiting || m_loading)
        return;
    m_retry.stop();
    m_waiting = false;
    if (!m_reload)
        return;
    m_retrying = true;
    m_reload();
    m_retrying = false;
}

#include "moc_ListLoad.cpp"
