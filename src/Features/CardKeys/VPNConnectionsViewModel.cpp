#include "Features/CardKeys/VPNConnectionsViewModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

QString VPNConnectionsViewModel::title(Sort sort)
{
    switch (sort) {
    case Sort::rate: return u"实时速率"_s;
    case Sort::traffic: return u"累计流量"_s;
    case Sort::time: return u"在线时长"_s;
    }
    return {};
}

std::optional<VPNConnectionsViewModel::Sort> VPNConnectionsViewModel::sortFrom(const QString &text)
{
    for (Sort s : {Sort::rate, Sort::traffic, Sort::time}) {
        if (title(s) == text)
            return s;
    }
    return std::nullopt;
}

VPNConnectionsViewModel::VPNConnectionsViewModel(QObject *parent)
    : QObject(parent)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, [this] { pollOnce(m_loop); });
}

VPNConnectionsViewModel::~VPNConnectionsViewModel() = default;

void VPNConnectionsViewModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT changed();
}

void VPNConnectionsViewModel::setSort(Sort sort)
{
    if (m_sort == sort)
        return;
    m_sort = sort;
    Q_EMIT changed();
}

void VPNConnectionsViewModel::setBusyCode(const QString &code)
{
    if (m_busyCode == code)
        return;
    m_busyCode = code;
    Q_EMIT changed();
}

void VPNConnectionsViewModel::start()
{
    stop();
    m_polling = true;
    pollOnce(m_loop);
}

void VPNConnectionsViewModel::stop()
{
    ++m_loop; // an answer of the old loop schedules nothing
    m_polling = false;
    m_next.stop();
}

QCoro::Task<void> VPNConnectionsViewModel::pollOnce(int loop)
{
    QPointer<VPNConnectionsViewModel> self(this);
    co_await fetch();
    if (!self || !m_polling || loop != m_loop)
        co_return;
    m_next.start(pollIntervalMs);
}

QCoro::Task<void> VPNConnectionsViewModel::fetch()
{
    QPointer<VPNConnectionsViewModel> self(this);
    std::optional<CardKeyAPI::Sessions> answer;
    QString failure;
    try {
        QCoro::Task<CardKeyAPI::Sessions> request = CardKeyAPI::vpnSessions();
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (answer) {
        m_rows = std::move(answer->rows);
        m_totalIn = answer->totalIn;
        m_totalOut = answer->totalOut;
        m_error.reset();
        m_loaded = true;
    } else {
        m_error = failure;
    }
    Q_EMIT changed();
}

QList<VPNSession> VPNConnectionsViewModel::view() const
{
    const QString query = CardKeyConfig::trimBlanks(m_search).toLower();
    QList<VPNSession> out;
    out.reserve(m_rows.size());
    for (const VPNSession &row : m_rows) {
        if (query.isEmpty() || row.code.toLower().contains(query) || row.name.toLower().contains(query)
            || row.note.toLower().contains(query) || row.remoteIP.toLower().contains(query)
            || row.injection.toLower().contains(query) || row.status.toLower().contains(query)) {
            out.append(row);
        }
    }
    switch (m_sort) {
    case Sort::rate:
        std::stable_sort(out.begin(), out.end(), [](const VPNSession &a, const VPNSession &b) {
            return a.rateIn + a.rateOut > b.rateIn + b.rateOut;
        });
        break;
    case Sort::traffic:
        std::stable_sort(out.begin(), out.end(), [](const VPNSession &a, const VPNSession &b) {
            return a.bytesIn + a.bytesOut > b.bytesIn + b.bytesOut;
        });
        break;
    case Sort::time:
        std::stable_sort(out.begin(), out.end(), [](const VPNSession &a, const VPNSession &b) {
            return a.establishedSeconds > b.establishedSeconds;
        });
        break;
    }
    return out;
}
