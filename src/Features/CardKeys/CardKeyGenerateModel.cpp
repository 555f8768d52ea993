/*
 * Backs the sheet that generates card keys, either on its own or for a chat (`m_chat`). For a
 * chat, one key is made and its code is sent to the buyer. The typed fields stay strings until
 * `check` validates them into a `Checked`. `generate` then calls `CardKeyAPI::generate` and, for a
 * chat, `sendToBuyer`. `m_running` counts `loadOptions`, `generate` and `sendToBuyer` work.
 * `release` only marks the model, and `deleteLater` waits until that count reaches zero, so work
 * finishes after the sheet closes.
 */
#include "Features/CardKeys/CardKeyGenerateModel.h"

#include "Core/APIError.h"
#include "Core/AppEvents.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Core/Services/MessageServices.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A whole number exactly as typed: an optional sign, then digits only.
std::optional<int> generateWhole(const QString &text)
{
    // Examples: "", "+" and " 5" give none; "-3" gives -3. The ±1,000,000,000 bound keeps the
    // value within `int`, and `ok` catches strings too long for `qlonglong`.
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text.at(j) < u'0' || text.at(j) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value > 1000000000LL || value < -1000000000LL)
        return std::nullopt;
    return int(value);
}

// Blanks and tabs (not line breaks) off both ends.
QString generateTrimBlanks(const QString &text)
{
    // Blanks are tabs and Unicode space separators. Line breaks are not in that category, so they
    // stay.
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

const QList<CardKeyGenerateModel::Preset> &CardKeyGenerateModel::durationPresets()
{
    // Each label is paired with its length in hours.
    static const QList<Preset> presets = {{u"1 小时"_s, 1}, {u"6 小时"_s, 6}, {u"12 小时"_s, 12}, {u"24 小时"_s, 24},
                                          {u"3 天"_s, 72},   {u"7 天"_s, 168},  {u"30 天"_s, 720}};
    return presets;
}

QString CardKeyGenerateModel::hoursText(qint64 minutes)
{
    // Examples: 1440 gives "1 天", 180 gives "3 小时" and 45 gives "45 分钟".
    if (minutes % 1440 == 0)
        return QString::number(minutes / 1440) + u" 天"_s;
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + u" 小时"_s;
    return QString::number(minutes) + u" 分钟"_s;
}

QString CardKeyGenerateModel::cleanPrefix(const QString &typed)
{
    // Example: "ab-12 cd" gives "AB12CD". Only ASCII letters and digits are kept, and no more than
    // 8 of them.
    const QString upper = typed.toUpper();
    QString out;
    for (QChar c : upper) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
            out.append(c);
            if (out.size() == 8)
                break;
        }
    }
    return out;
}

CardKeyGenerateModel::CardKeyGenerateModel(std::optional<ChatCardTarget> chat, OnSent onSent, QObject *parent)
    : QObject(parent)
    , m_chat(std::move(chat))
    , m_onSent(std::move(onSent))
{
}

CardKeyGenerateModel::~CardKeyGenerateModel() = default;

void CardKeyGenerateModel::release()
{
    m_released = true;
    // With work still running, deletion is left to the last `finishWork`.
    if (m_running == 0)
        deleteLater();
}

void CardKeyGenerateModel::finishWork()
{
    // Every `++m_running` must be matched by one call here.
    --m_running;
    if (m_released && m_running == 0)
        deleteLater();
}

void CardKeyGenerateModel::setProductId(const QString &id)
{
    if (id == productId)
        return;
    productId = id;
    const std::optional<CardKeyProduct> product = selectedProduct();
    // The extra product is cleared when the new main product is a bundle or is the same product as
    // the extra one.
    if ((product && product->bundle) || extraProductId == productId)
        extraProductId.clear();
    Q_EMIT changed();
}

std::optional<CardKeyProduct> CardKeyGenerateModel::selectedProduct() const
{
    for (const CardKeyProduct &p : m_options.products) {
        if (p.id == productId)
            return p;
    }
    return std::nullopt;
}

QList<CardKeyProduct> CardKeyGenerateModel::extraCandidates() const
{
    QList<CardKeyProduct> out;
    for (const CardKeyProduct &p : m_options.products) {
        // Candidates exclude bundles and the selected main product.
        if (!p.bundle && p.id != productId)
            out.append(p);
    }
    return out;
}

QString CardKeyGenerateModel::title() const
{
    if (m_chat)
        return m_result.isEmpty() ? u"发新卡密"_s : u"已创建"_s;
    return m_result.isEmpty() ? u"生成卡密"_s : u"生成完成"_s;
}

QString CardKeyGenerateModel::saveTitle() const
{
    return m_chat ? u"创建并发送给买家"_s : u"生成卡密"_s;
}

QString CardKeyGenerateModel::cancelTitle() const
{
    return m_result.isEmpty() ? u"取消"_s : u"完成"_s;
}

QString CardKeyGenerateModel::sendText() const
{
    // `Idle` shares the sending text, because the line shows only once a send is under way.
    switch (m_sendState) {
    case SendState::Idle:
    case SendState::Sending:
        return u"正在发给买家…"_s;
    case SendState::Sent:
        return u"已发给「"_s + (m_chat ? m_chat->buyerName : QString()) + u"」"_s;
    case SendState::Failed:
        return u"发送失败："_s + m_sendError;
    }
    return QString();
}

QString CardKeyGenerateModel::copyMessage() const
{
    return u"已复制 "_s + QString::number(m_result.size()) + u" 张卡密"_s;
}

std::optional<QString> CardKeyGenerateModel::check(Checked *out) const
{
    Checked c;
    if (m_chat) {
        // A chat always makes one key, whatever count was typed.
        c.count = 1;
    } else {
        const std::optional<int> n = generateWhole(count);
        if (!n || *n < 1 || *n > kMaxCount)
            return u"数量请输入 1–500"_s;
        c.count = *n;
    }
    c.prefix = cleanPrefix(prefix);
    // A non-blank prefix that keeps no letter or digit is refused. A blank one passes as no
    // prefix.
    if (!generateTrimBlanks(prefix).isEmpty() && c.prefix.isEmpty())
        return u"前缀只能是字母或数字"_s;
    // The note is measured in graphemes, so a multi-code-point character counts once.
    if (ChatCardTarget::graphemeCount(note) > kMaxNote)
        return u"备注不能超过 80 个字"_s;
    // `kCustom` uses the typed hours. A choice of 1 or more is itself the hours. Any other value
    // leaves `hours` as `Checked` sets it.
    if (durationChoice == kCustom) {
        const std::optional<int> h = generateWhole(customHours);
        if (!h || *h < 1 || *h > kMaxHours)
            return u"卡密时长请输入 1–8760 小时"_s;
        c.hours = *h;
    } else if (durationChoice >= 1) {
        c.hours = durationChoice;
    }
    // A blank renewal field leaves `renewals` at its default.
    if (!generateTrimBlanks(freeRenewals).isEmpty()) {
        const std::optional<int> r = generateWhole(freeRenewals);
        if (!r || *r < 0 || *r > kMaxRenewals)
            return u"免费续卡次数请输入 0–1000"_s;
        c.renewals = *r;
    }
    // `out` is written only when every check passed; a null `out` just validates.
    if (out)
        *out = c;
    return std::nullopt;
}

QCoro::Task<void> CardKeyGenerateModel::loadOptions()
{
    // In a chat, the chat's note fills the field only when nothing was typed.
    if (m_chat && note.isEmpty())
        note = m_chat->note();
    ++m_running;
    QPointer<CardKeyGenerateModel> self(this);
    try {
        QCoro::Task<CardKeyOptions> request = CardKeyAPI::options();
        const CardKeyOptions options = co_await std::move(request);
        if (!self)
            co_return;
        m_options = options;
        // The first product and channel are chosen only when the user has not picked one.
        if (productId.isEmpty() && !m_options.products.isEmpty())
            productId = m_options.products.first().id;
        if (channelId.isEmpty() && !m_options.channels.isEmpty())
            channelId = m_options.channels.first().id;
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_error = e.message;
    }
    // Both paths end the loading state, and `finishWork` balances the increment above.
    m_loadingOptions = false;
    Q_EMIT changed();
    finishWork();
}

QCoro::Task<void> CardKeyGenerateModel::generate()
{
    // Only one generation per sheet: a running request or an existing result blocks another.
    if (m_generating || !m_result.isEmpty())
        co_return;
    Checked checked;
    if (const std::optional<QString> problem = check(&checked)) {
        // A validation failure shows at once and never counts as running work.
        m_error = problem;
        Q_EMIT changed();
        co_return;
    }
    m_generating = true;
    m_error.reset();
    ++m_running;
    Q_EMIT changed();
    QPointer<CardKeyGenerateModel> self(this);
    try {
        QCoro::Task<QStringList> request =
            CardKeyAPI::generate(productId, checked.count, note.trimmed(), channelId, extraProductId, checked.hours,
                                 checked.renewals, checked.prefix);
        const QStringList codes = co_await std::move(request);
        if (!self)
            co_return;
        if (m_chat && (codes.isEmpty() || codes.first().trimmed().isEmpty())) {
            // Nothing that could go to the buyer: the sheet says so instead
            // of waiting for a send that never starts. Keys the system may
            // still have made show in the lists.
            Q_EMIT AppEvents::shared().cardKeysNeedReload();
            // The catch below turns this into `m_error`, and `m_result` stays empty.
            throw APIError(kNoCodeToSend);
        }
        m_result = codes;
        Q_EMIT changed();
        Q_EMIT AppEvents::shared().cardKeysNeedReload();
        // Only the first code is sent. `m_generating` stays true until the send has finished.
        if (m_chat && !m_result.isEmpty()) {
            QCoro::Task<void> send = sendToBuyer(m_result.first());
            co_await std::move(send);
            if (!self)
                co_return;
        }
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_error = e.message;
    }
    m_generating = false;
    Q_EMIT changed();
    finishWork();
}

QCoro::Task<void> CardKeyGenerateModel::sendToBuyer(QString code)
{
    if (!m_chat || code.isEmpty())
        co_return;
    // The send counts as its own work, so the model outlives a release until it ends.
    m_sendState = SendState::Sending;
    ++m_running;
    Q_EMIT changed();
    QPointer<CardKeyGenerateModel> self(this);
    // The chat target is copied before the await, so the request uses the values from when it
    // started.
    const ChatCardTarget chat = *m_chat;
    try {
        QCoro::Task<void> request = API::sendText(chat.accountId, chat.cid, chat.buyerId, code);
        co_await std::move(request);
        if (!self)
            co_return;
        m_sendState = SendState::Sent;
        Q_EMIT changed();
        // The callback runs only after a successful send, with the code that was sent.
        if (m_onSent)
            m_onSent(code);
    } catch (const APIError &e) {
        if (!self)
            co_return;
        m_sendState = SendState::Failed;
        m_sendError = e.message;
        Q_EMIT changed();
    }
    // Both outcomes reach here and balance the `++m_running` above.
    finishWork();
}
