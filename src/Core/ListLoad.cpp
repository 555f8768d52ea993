/*
 * Tracks one paged list's loads: a generation number, the query and parameter snapshot of the rows
 * shown versus those asked last, the last error, and a backoff retry. A caller calls beginFirst or
 * beginNext before a request, then firstLanded, nextLanded or failed when it ends, and drops
 * answers for which isCurrent is false. A failure with no server answer arms a single-shot timer.
 * That timer, any answer on the source client, or a followed view being shown again calls revive,
 * which runs the reload callback. An event filter on followed views stops the timer while every
 * one of them is hidden.
 */
#include "Core/ListLoad.h"

#include "Core/APIClient.h"
#include "Core/CardKeys/CardKeyReach.h"

#include <QEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Shared by every ListLoad, so setRetryWaits changes the waits of all lists from their next arm
// on.
std::chrono::milliseconds g_listRetryFirst = ListLoad::kRetryFirst;
std::chrono::milliseconds g_listRetryLast = ListLoad::kRetryLast;

} // namespace

ListLoad::ListLoad(Source source, std::function<void()> reload, QObject *parent)
    : QObject(parent)
    , m_reload(std::move(reload))
{
    // Single shot: each further failure restarts it with the next, longer wait through arm.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &ListLoad::revive);
    // Every answer of the chosen client calls revive, which ignores it unless a no-answer failure
    // waits and nothing loads.
    if (source == Source::CardKeySystem)
        connect(&CardKeyReach::shared(), &CardKeyReach::answered, this, &ListLoad::revive);
    else
        connect(&APIClient::shared(), &APIClient::serverAnswered, this, &ListLoad::revive);
}

int ListLoad::beginFirst(const QString &query)
{
    ++m_generation;
    // m_retrying is true only while revive runs m_reload, so a first page begun from that callback
    // reads as started by a retry.
    m_byRetry = m_retrying;
    m_askedQuery = query;
    // Cleared here; the template overload stores the new snapshot right after this call.
    m_askedParams.reset();
    // Keeps mayAskNext false until this generation's first page lands, so no further page is
    // appended to another query's rows.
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
    // Fresh when no rows were known, the rows were of another query, or they were the disk copy:
    // copy of "a" shown, then live "a" lands, gives true.
    const bool fresh = !m_rowsKnown || m_rowsQuery != m_askedQuery || m_copyTime.has_value();
    m_rowsQuery = m_askedQuery;
    m_rowsParams = m_askedParams;
    m_rowsKnown = true;
    m_copyTime.reset();
    m_firstLanded = true;
    m_loading = false;
    m_error.reset();
    // Resets the backoff, so the next failure starts again at the first wait.
    disarm();
    if (fresh)
        Q_EMIT freshRows();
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
    // A cancelled request leaves the error, the rows and the retry as they were.
    if (error.cancelled)
        return false;
    // A failure always says so, even when the server gave no text.
    m_error = error.message.isEmpty() ? u"加载失败"_s : error.message;
    // Only a failure with no answer retries on its own; an error the server answered stops any
    // retry.
    if (error.unreachable)
        arm();
    else
        disarm();
    // A further page's failure, or one of the rows' own query, keeps the rows, and a copy's time
    // stays.
    if (!first || (m_rowsKnown && m_rowsQuery == m_askedQuery))
        return false; // rows of the failed query itself (a copy stays marked)
    // Unknown rows make rowsParams fall back to the asked snapshot.
    m_rowsKnown = false;
    m_copyTime.reset();
    return true;
}

void ListLoad::showCopy(const QDateTime &at, const QString &query)
{
    m_copyTime = at;
    m_rowsQuery = query;
    m_rowsParams.reset();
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

void ListLoad::followShown(QObject *view)
{
    if (!view) {
        for (QObject *followed : std::as_const(m_views))
            followed->removeEventFilter(this);
        m_views.clear();
        setShown(true);
        return;
    }
    // Ignores a repeat, so the filter and the destroyed connection exist once per view.
    if (m_views.contains(view))
        return;
    m_views.append(view);
    view->installEventFilter(this);
    connect(view, &QObject::destroyed, this, [this, view] {
        m_views.removeAll(view);
        setShown(anyShown(nullptr, false));
    });
    setShown(anyShown(nullptr, false));
}

bool ListLoad::anyShown(QObject *changed, bool changedShown) const
{
    if (m_views.isEmpty())
        return true;
    // A widget's "visible" is whether it is on screen (its window shown).
    return std::any_of(m_views.cbegin(), m_views.cend(), [changed, changedShown](QObject *view) {
        // The view whose event runs counts as the event says, not by its property.
        return view == changed ? changedShown : view->property("visible").toBool();
    });
}

void ListLoad::followShown(QObject *view, QObject *owner)
{
    if (!owner)
        return;
    for (ListLoad *load : owner->findChildren<ListLoad *>(Qt::FindDirectChildrenOnly))
        load->followShown(view);
}

bool ListLoad::eventFilter(QObject *watched, QEvent *event)
{
    const bool show = event->type() == QEvent::Show;
    if ((show || event->type() == QEvent::Hide) && m_views.contains(watched))
        setShown(anyShown(watched, show));
    return QObject::eventFilter(watched, event);
}

void ListLoad::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        // m_waiting and m_wait stay, so an answer on the client can still revive while hidden.
        m_retry.stop(); // a failed list keeps waiting for an answer
        return;
    }
    // Back on screen after a failure for want of an answer: ask now, not
    // after the rest of a wait that ran while nobody looked.
    if (m_waiting && !m_loading)
        QTimer::singleShot(0, this, &ListLoad::revive);
}

void ListLoad::arm()
{
    m_waiting = true;
    // With the default waits: 5000, 10000, 20000, 40000, then 60000 ms for every later failure.
    m_wait = m_wait.count() == 0 ? g_listRetryFirst : std::min(m_wait * 2, g_listRetryLast);
    // While hidden only m_waiting is set; setShown(true) then revives at once.
    if (m_shown)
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
    // revive may come from an answer while the timer still runs.
    m_retry.stop();
    m_waiting = false;
    if (!m_reload)
        return;
    m_retrying = true;
    m_reload();
    m_retrying = false;
}

#include "moc_ListLoad.cpp"
