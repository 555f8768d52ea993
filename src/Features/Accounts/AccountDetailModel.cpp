/*
 * Implements the account detail page's model. A static table of switch specs ties each draft key
 * to an Account field and to the request that stores it. Drafts shadow the stored copy until
 * saveAll sends the changed ones, and numbers are checked by parseNumber and then stored one at a
 * time by saveNumber. Every save runs between beginSave and endSave, so busy() holds while saves
 * overlap, and then calls refresh to re-read the account. The coroutines check a QPointer after
 * each await because the model can be destroyed while a request runs.
 */
#include "Features/Accounts/AccountDetailModel.h"

#include "Core/AccountNames.h"
#include "Core/APIEnvelopes.h"
#include "Core/APIError.h"
#include "Core/RequestPath.h"
#include "Core/Services/AccountServices.h"

#include <QJsonObject>
#include <QPointer>

#include <charconv>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using FlagSpec = AccountDetailModel::FlagSpec;

// Builds a spec that uses the generic switch request; only the "enabled" and "ai" rows are built
// by hand with their own routes.
FlagSpec generic(QString key, QString label, bool Account::*field, QString segment, QString bodyKey,
                 QString hint = {})
{
    return FlagSpec{std::move(key), std::move(label), std::move(hint), field, FlagSpec::Route::Generic,
                    std::move(segment), std::move(bodyKey)};
}

// Stores one switch.
QCoro::Task<void> storeFlag(FlagSpec spec, QString accountId, bool on)
{
    // The route picks the request. Only Generic sends segment and bodyKey, so the AI row's empty
    // segment and the "status" segment of the enabled row are never sent.
    switch (spec.route) {
    case FlagSpec::Route::Enabled:
        co_await API::setAccountEnabled(accountId, on);
        break;
    case FlagSpec::Route::AIReply:
        co_await API::setAIReplyEnabled(accountId, on);
        break;
    case FlagSpec::Route::Generic: {
        co_await API::setAccountSwitch(accountId, spec.segment, spec.bodyKey, on);
        break;
    }
    }
}

// QChar::isSpace is true for these characters too. parseNumber uses this test to keep them from
// being trimmed, so "5\n" is refused while " 5\t" gives 5.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

// The remark draft starts at the stored remark, so dirty() is false until something is edited.
AccountDetailModel::AccountDetailModel(const Account &account, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_remarkDraft(account.remark)
    , m_cancel(this)
{
}

const QList<AccountDetailModel::FlagSpec> &AccountDetailModel::flagSpecs()
{
    // Built once, on first call, and never changed afterwards, so the pointers that flagSpec
    // returns into this list stay valid for the rest of the program.
    static const QList<FlagSpec> specs = [] {
        QList<FlagSpec> s;
        s.append(FlagSpec{u"enabled"_s, u"启用账号"_s, u"关闭后该账号不再收发消息"_s, &Account::enabled,
                          FlagSpec::Route::Enabled, u"status"_s, u"enabled"_s});
        s.append(generic(u"push"_s, u"消息推送"_s, &Account::pushEnabled, u"push-enabled"_s, u"push_enabled"_s));
        s.append(FlagSpec{u"ai"_s, u"AI 回复"_s, QString(), &Account::aiEnabled, FlagSpec::Route::AIReply,
                          QString(), u"ai_enabled"_s});
        s.append(generic(u"redelivery"_s, u"补发货"_s, &Account::scheduledRedelivery, u"scheduled-redelivery"_s,
                         u"scheduled_redelivery"_s));
        s.append(generic(u"rate"_s, u"补评价"_s, &Account::scheduledRate, u"scheduled-rate"_s, u"scheduled_rate"_s));
        s.append(generic(u"polish"_s, u"擦亮"_s, &Account::autoPolish, u"auto-polish"_s, u"auto_polish"_s));
        s.append(generic(u"confirm"_s, u"确认发货"_s, &Account::autoConfirm, u"auto-confirm"_s, u"auto_confirm"_s));
        s.append(generic(u"cbs"_s, u"先发货后发卡"_s, &Account::confirmBeforeSend, u"confirm-before-send"_s,
                         u"confirm_before_send"_s, u"确认发货成功后才发卡券"_s));
        s.append(generic(u"sbc"_s, u"先发卡后发货"_s, &Account::sendBeforeConfirm, u"send-before-confirm"_s,
                         u"send_before_confirm"_s, u"卡券发送成功后再确认发货"_s));
        s.append(generic(u"onlycard"_s, u"只发卡券"_s, &Account::onlySendCard, u"only-send-card"_s,
                         u"only_send_card"_s, u"开启后，确认发货、先发货后发卡、先发卡后发货会被服务器自动关闭"_s));
        s.append(generic(u"flower"_s, u"求小红花"_s, &Account::autoRedFlower, u"auto-red-flower"_s,
                         u"auto_red_flower"_s));
        s.append(generic(u"blockai"_s, u"已购禁 AI"_s, &Account::aiReplyBlockOrderedUsers,
                         u"ai-reply-block-ordered-users"_s, u"ai_reply_block_ordered_users"_s));
        return s;
    }();
    return specs;
}

const AccountDetailModel::FlagSpec *AccountDetailModel::flagSpec(const QString &key)
{
    // Linear search by key. Null for an unknown key: setDraft then ignores the call, and draft()
    // falls back to false.
    for (const FlagSpec &s : flagSpecs()) {
        if (s.key == key)
            return &s;
    }
    return nullptr;
}

QList<AccountDetailModel::NumberEdit> AccountDetailModel::numberEdits() const
{
    // Each call makes new UUIDs and reads the current values from the copy at that moment, so rows
    // built earlier keep the values they had then.
    return {
        NumberEdit{QUuid::createUuid(), u"暂停时间"_s, u"暂停时间（分钟）"_s, u"分钟"_s, u"不暂停"_s, 0, 1440,
                   u"pause-duration"_s, u"pause_duration"_s, m_account.pauseDuration,
                   u"检测到手动发出消息后，自动回复暂停的时间；0 表示不暂停"_s},
        NumberEdit{QUuid::createUuid(), u"相同消息等待"_s, u"相同消息等待时间（秒）"_s, u"秒"_s, u"不限制"_s, 0, 86400,
                   u"message-expire-time"_s, u"message_expire_time"_s, m_account.messageExpireTime,
                   u"相同消息在等待时间内不会重复回复"_s},
        NumberEdit{QUuid::createUuid(), u"自动回复延迟"_s, u"自动回复延迟（秒）"_s, u"秒"_s, u"立即回复"_s, 0, 3600,
                   u"reply-delay"_s, u"reply_delay_seconds"_s, m_account.replyDelaySeconds,
                   u"收到消息后延迟多久再回复"_s},
    };
}

QString AccountDetailModel::displayName(const Account &account)
{
    return AccountNames::of(account);
}

void AccountDetailModel::setRemarkDraft(const QString &text)
{
    if (text == m_remarkDraft)
        return;
    m_remarkDraft = text;
    Q_EMIT changed();
}

bool AccountDetailModel::draft(const QString &key) const
{
    // A draft wins even when it equals the stored value.
    if (const auto it = m_drafts.constFind(key); it != m_drafts.cend())
        return *it;
    const FlagSpec *spec = flagSpec(key);
    return spec ? m_account.*(spec->field) : false;
}

void AccountDetailModel::setDraft(const QString &key, bool on)
{
    if (!flagSpec(key))
        return;
    m_drafts.insert(key, on);
    Q_EMIT changed();
}

bool AccountDetailModel::dirty() const
{
    if (m_remarkDraft != m_account.remark)
        return true;
    for (const FlagSpec &s : flagSpecs()) {
        const auto it = m_drafts.constFind(s.key);
        // A draft equal to the stored value does not count. Toggling a switch twice leaves the
        // page clean, though m_drafts still holds the key.
        if (it != m_drafts.cend() && *it != m_account.*(s.field))
            return true;
    }
    return false;
}

void AccountDetailModel::clearAlert()
{
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT alertChanged();
}

void AccountDetailModel::setAlert(const QString &title, const QString &message)
{
    m_alert = ResultAlert(title, message);
    Q_EMIT alertChanged();
}

void AccountDetailModel::beginNumberEdit(const NumberEdit &edit)
{
    // The dialog's text restarts from the stored value, e.g. 30 gives "30", and anything typed
    // earlier is dropped.
    m_numberText = QString::number(edit.current);
    m_numberEdit = edit;
    Q_EMIT changed();
}

void AccountDetailModel::endNumberEdit()
{
    if (!m_numberEdit)
        return;
    m_numberEdit.reset();
    Q_EMIT changed();
}

QString AccountDetailModel::numberValueText(const NumberEdit &edit)
{
    // For the pause row, 0 gives "不暂停" and 30 gives "30 分钟".
    if (edit.current == 0)
        return edit.zeroText;
    return QString::number(edit.current) + u' ' + edit.unit;
}

QString AccountDetailModel::numberMessage(const NumberEdit &edit)
{
    // For the reply delay this gives its hint, a line break, then "范围 0–3600 秒".
    return edit.hint + u"\n范围 "_s + QString::number(edit.lower) + u'–' + QString::number(edit.upper) + u' '
        + edit.unit;
}

std::optional<qint64> AccountDetailModel::parseNumber(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Trims spaces and tabs only. A line break stays in place and then fails the digit check
    // below.
    while (begin < end && text.at(begin).isSpace() && !isLineBreak(text.at(begin)))
        ++begin;
    while (end > begin && text.at(end - 1).isSpace() && !isLineBreak(text.at(end - 1)))
        --end;
    const QStringView core = QStringView(text).mid(begin, end - begin);
    if (core.isEmpty())
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(core.size());
    // Only ASCII digits are taken, with one sign allowed in first place. " -7 " gives -7, while
    // "1e3", "--1" or non-ASCII digits give none.
    for (qsizetype i = 0; i < core.size(); ++i) {
        const char16_t u = core.at(i).unicode();
        const bool sign = i == 0 && (u == u'+' || u == u'-');
        if (!sign && (u < u'0' || u > u'9'))
            return std::nullopt;
        ascii.append(char(u));
    }
    // from_chars takes "-" but not "+".
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    // "+5" becomes "5". A lone "+" leaves nothing and is refused, while a lone "-" is refused by
    // from_chars.
    if (*first == '+')
        ++first;
    if (first == last)
        return std::nullopt;
    qint64 value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // A value beyond 64 bits, e.g. "9223372036854775808", makes from_chars report an out-of-range
    // error and yields none.
    if (ec != std::errc() || ptr != last)
        return std::nullopt;
    return value;
}

void AccountDetailModel::setAccount(const Account &account)
{
    // The old and new remarks are compared before the copy is replaced. The draft is reset only
    // when the stored remark changes, so an unsaved edit survives a refresh that brings back the
    // same remark.
    const bool remarkChanged = account.remark != m_account.remark;
    m_account = account;
    if (remarkChanged)
        m_remarkDraft = account.remark; // the draft follows the stored remark
    Q_EMIT changed();
}

void AccountDetailModel::beginSave()
{
    // A counter rather than a flag, so that a saveAll and a saveNumber running together keep the
    // page busy until both have ended.
    ++m_inFlight;
    Q_EMIT changed();
}

void AccountDetailModel::endSave()
{
    // The guard keeps the count from going below zero.
    if (m_inFlight > 0)
        --m_inFlight;
    Q_EMIT changed();
}

QCoro::Task<void> AccountDetailModel::refresh()
{
    QPointer<AccountDetailModel> self(this);
    // The id and the token are copied before the await because the model may be destroyed while
    // the request runs.
    const QString id = m_account.id;
    const CancelToken cancel = m_cancel;
    std::optional<Account> read;
    try {
        read = co_await API::account(id, cancel);
    } catch (const APIError &) {
        co_return; // silent: the page keeps what it shows
    }
    // An empty answer means no such account; like an APIError, it leaves the copy unchanged.
    if (!self || !read)
        co_return;
    setAccount(*read);
    Q_EMIT accountRead(*read);
}

QCoro::Task<void> AccountDetailModel::saveAll()
{
    QPointer<AccountDetailModel> self(this);
    beginSave();

    // The whole sequence is decided now and kept in this frame: closing the
    // page does not stop a Save half way.
    const QString id = m_account.id;
    // Everything to send is decided here, from the drafts as they are now. Edits made while the
    // requests run are not part of this save.
    const std::optional<QString> remark =
        m_remarkDraft != m_account.remark ? std::optional<QString>(m_remarkDraft) : std::nullopt;
    std::vector<std::pair<FlagSpec, bool>> flags;
    for (const FlagSpec &s : flagSpecs()) {
        const auto it = m_drafts.constFind(s.key);
        if (it != m_drafts.cend() && *it != m_account.*(s.field))
            flags.emplace_back(s, *it);
    }

    std::optional<QString> failure;
    try {
        if (remark) {
            co_await API::setAccountRemark(id, *remark);
            // The stored remark is applied at once, but only while the model still shows the same
            // account. setAccount then also moves the draft to it, so the remark no longer counts
            // as dirty even if a later switch fails.
            if (self && m_account.id == id) {
                Account local = m_account;
                local.remark = *remark;
                setAccount(local);
            }
        }
        // One request at a time, in table order. The first APIError skips the rest of the
        // switches.
        for (const auto &[spec, on] : flags) {
            QCoro::Task<void> store = storeFlag(spec, id, on);
            co_await std::move(store);
        }
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // Drafts are cleared only on full success. After a failure they stay, and once refresh runs,
    // the switches that were stored match their drafts and stop counting as dirty.
    if (!failure)
        m_drafts.clear();
    // refresh also runs after a failure, so the page shows what the server actually kept.
    co_await refresh();
    if (!self)
        co_return;
    if (failure)
        setAlert(u"保存失败"_s, *failure);
    else
        setAlert(u"已保存"_s, u"账号配置已保存"_s);
    // endSave comes last, so busy() holds through the refresh and the alert.
    endSave();
}

QCoro::Task<void> AccountDetailModel::saveNumber(NumberEdit edit, QString text)
{
    QPointer<AccountDetailModel> self(this);
    const std::optional<qint64> value = parseNumber(text);
    // The range is inclusive. For the reply delay, "3600" passes, while "3601" or "abc" raise "请输入
    // 0–3600 之间的整数", and nothing is sent and no save is counted.
    if (!value || *value < edit.lower || *value > edit.upper) {
        setAlert(u"数值无效"_s, u"请输入 "_s + QString::number(edit.lower) + u'–' + QString::number(edit.upper)
                                     + u" 之间的整数"_s);
        co_return;
    }
    beginSave();
    const QString id = m_account.id;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::setAccountNumber(id, edit.path, edit.key, *value);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // On failure there is no refresh. On success there is no alert; the row shows the new value
    // through the copy that refresh replaces.
    if (failure) {
        setAlert(u"保存失败"_s, *failure);
        endSave();
        co_return;
    }
    co_await refresh();
    if (!self)
        co_return;
    endSave();
}
