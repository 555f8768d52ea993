/*
 * Holds the domain and communication key being edited on the card-key settings sheet, seeded from
 * the stored configuration when the model is built, and tests the typed pair against the server.
 * The setters emit `changed` only on a real change. `save` and `clear` write through to
 * `CardKeyConfig` and always emit, so views read `isStored` again. `test` blocks re-entry with
 * `m_testing` and sends one list request with the typed connection. When the model still exists
 * after the reply, it writes `m_ok` and `m_message`.
 */
#include "Features/CardKeys/CardKeyConfigModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/CardKeys/CardKeyConfig.h"
#include "Models/Blanks.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// A missing stored key becomes an empty string through `value_or`, so `canSubmit` is false until
// one is typed.
CardKeyConfigModel::CardKeyConfigModel(QObject *parent)
    : QObject(parent)
    , m_domain(CardKeyConfig::storedDomain())
    , m_key(CardKeyConfig::apiKey().value_or(QString()))
{
}

void CardKeyConfigModel::setDomain(const QString &domain)
{
    if (m_domain == domain)
        return;
    m_domain = domain;
    Q_EMIT changed();
}

void CardKeyConfigModel::setKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    Q_EMIT changed();
}

bool CardKeyConfigModel::canSubmit() const
{
    // Only the domain is trimmed. A key of spaces alone still counts as present here.
    return !Blanks::trimmed(m_domain).isEmpty() && !m_key.isEmpty();
}

bool CardKeyConfigModel::sendsKeyInClear() const
{
    // The domain is normalised first, so the check sees the same form that the test request uses.
    return CardKeyConfig::sendsKeyInClear(CardKeyConfig::normalize(m_domain));
}

bool CardKeyConfigModel::isStored() const
{
    return CardKeyConfig::isConfigured();
}

void CardKeyConfigModel::save()
{
    CardKeyConfig::store(m_domain, m_key);
    // The typed values are unchanged by a save, but `changed` still fires so that `isStored` is
    // read again.
    Q_EMIT changed();
}

void CardKeyConfigModel::clear()
{
    CardKeyConfig::clear();
    Q_EMIT changed();
}

QString CardKeyConfigModel::statsText(const CardKeyStats &stats)
{
    QString text = u"共 "_s + QString::number(stats.total) + u" 张（未兑换 "_s + QString::number(stats.unredeemed)
        + u" · 使用中 "_s + QString::number(stats.inUse) + u" · 已使用 "_s + QString::number(stats.used);
    if (stats.disabled > 0)
        text += u" · 已冻结 "_s + QString::number(stats.disabled);
    if (stats.expired > 0)
        text += u" · 已过期 "_s + QString::number(stats.expired);
    // Keys in a state the system counts under none of these still show, so
    // the parts add up to the total.
    const qint64 rest = stats.total - stats.unredeemed - stats.inUse - stats.used - stats.disabled - stats.expired;
    // Example: total 50, unredeemed 36, in use 4, used 3, frozen 3, expired 2 leaves a rest of 2,
    // which adds "其他 2". With a total of 48 the rest is 0 and no part is added; a negative rest is
    // also left out.
    if (rest > 0)
        text += u" · 其他 "_s + QString::number(rest);
    return text + u"）"_s;
}

QCoro::Task<void> CardKeyConfigModel::test()
{
    // A second tap while a test runs does nothing. It does not queue another request.
    if (m_testing)
        co_return;
    // The sheet can be destroyed during the await; the guard lets the code stop before touching
    // members.
    QPointer<CardKeyConfigModel> self(this);
    // The typed pair goes straight into the request, with the domain normalised and the key
    // trimmed. The stored configuration is not touched.
    const CardKeyConfig::Connection typed{CardKeyConfig::normalize(m_domain), m_key.trimmed()};
    m_testing = true;
    Q_EMIT changed();
    std::optional<CardKeyAPI::ListPage> answer;
    QString failure;
    try {
        QCoro::Task<CardKeyAPI::ListPage> request =
            CardKeyAPI::list(1, QString(), QString(), QString(), QString(), typed);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // A destroyed model returns here without writing anything, including `m_testing`.
    if (!self)
        co_return;
    if (answer) {
        const CardKeyStats &s = answer->stats;
        m_ok = true;
        // Example: "连接成功：共 48 张（未兑换 36 · …）", built from the first page's stats.
        m_message = u"连接成功："_s + statsText(s);
    } else {
        m_ok = false;
        // On an `APIError` the server's message becomes the outcome line.
        m_message = failure;
    }
    m_testing = false;
    Q_EMIT changed();
}
