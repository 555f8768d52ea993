/*
 * Drives one card key's detail pane: a copy of the key, a note draft and asynchronous calls to
 * `CardKeyAPI`. Every update goes through `run`. It counts in-flight calls with `beginCall` and
 * `endCall`, replaces the key with the reply's copy and broadcasts through `AppEvents`. A delete
 * broadcasts the code and then emits `dismissed`. `loadForm` and `refreshVPN` read the key again
 * with `detail`. `loadForm` compares the `m_updates` counter from before and after its read, so a
 * stale read never overwrites a newer update. Each coroutine keeps a `QPointer` and stops after an
 * await if the model was destroyed.
 */
#include "Features/CardKeys/CardKeyDetailModel.h"

#include "Core/APIError.h"
#include "Core/AppEvents.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Features/CardKeys/CardFormEditModel.h"
#include "Features/CardKeys/CardKeyDetailText.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

// The draft starts equal to the key's note, so `canSaveNote` starts false.
CardKeyDetailModel::CardKeyDetailModel(const CardKey &card, QObject *parent)
    : QObject(parent)
    , m_card(card)
    , m_noteDraft(card.note)
{
}

CardKeyDetailModel::~CardKeyDetailModel() = default;

void CardKeyDetailModel::clearAlert()
{
    // This emits only when an alert was actually showing.
    if (!m_alert)
        return;
    m_alert.reset();
    Q_EMIT alertChanged();
}

void CardKeyDetailModel::setAlert(const ResultAlert &alert)
{
    // This emits even when the new alert equals the old one, so a repeated failure is announced
    // again.
    m_alert = alert;
    Q_EMIT alertChanged();
}

void CardKeyDetailModel::setNoteDraft(const QString &text)
{
    if (m_noteDraft == text)
        return;
    m_noteDraft = text;
    Q_EMIT changed();
}

bool CardKeyDetailModel::canSaveNote() const
{
    // The comparison is exact, but `saveNote` trims. A draft that differs only by outer blanks can
    // still be saved, and it stores the trimmed note.
    return m_noteDraft != m_card.note;
}

QCoro::Task<void> CardKeyDetailModel::saveNote()
{
    QCoro::Task<void> update = run(u"note"_s, QJsonObject{{u"note"_s, m_noteDraft.trimmed()}});
    co_await std::move(update);
}

void CardKeyDetailModel::start()
{
    // This discards any unsaved draft. `loadForm` and `loadChannels` are started without being
    // awaited.
    m_noteDraft = m_card.note;
    Q_EMIT changed();
    loadForm();
    loadChannels();
}

void CardKeyDetailModel::setCard(const CardKey &card)
{
    // The draft is replaced only when the stored note itself changed, so an unsaved edit survives
    // a refresh that leaves the note alone.
    const bool noteChanged = card.note != m_card.note;
    m_card = card;
    if (noteChanged)
        m_noteDraft = card.note;
    Q_EMIT changed();
}

void CardKeyDetailModel::storeCard(const CardKey &card)
{
    // Raising the counter makes any `loadForm` already in flight drop its reply.
    ++m_updates;
    setCard(card);
}

void CardKeyDetailModel::beginCall()
{
    // This emits only on the step from 0 to 1, when `busy` turns on.
    ++m_inFlight;
    if (m_inFlight == 1)
        Q_EMIT changed();
}

void CardKeyDetailModel::endCall()
{
    // Clamped at 0, this emits only on reaching 0. Example with two updates: 0→1 emits, 1→2 is
    // silent, the first end 2→1 is silent, the second 1→0 emits.
    m_inFlight = std::max(0, m_inFlight - 1);
    if (m_inFlight == 0)
        Q_EMIT changed();
}

QCoro::Task<void> CardKeyDetailModel::run(QString action, QJsonObject extra)
{
    QPointer<CardKeyDetailModel> self(this);
    beginCall();
    std::optional<CardKeyAPI::UpdateResult> result;
    QString failure;
    try {
        QCoro::Task<CardKeyAPI::UpdateResult> request = CardKeyAPI::update(m_card.code, action, std::move(extra));
        result = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (!result) {
        // `endCall` comes before the alert, so the pane is no longer busy when the failure shows.
        endCall();
        setAlert(ResultAlert(u"操作失败"_s, failure, ResultAlert::Outcome::Failed));
        co_return;
    }
    if (result->deleted) {
        // The code is copied first because the broadcast's receivers run before this continues.
        const QString code = m_card.code;
        endCall();
        Q_EMIT AppEvents::shared().cardKeyRemoved(code);
        // A receiver of `cardKeyRemoved` can destroy this model, so the guard is checked again
        // before emitting `dismissed`.
        if (self)
            Q_EMIT dismissed();
        co_return;
    }
    if (result->item) {
        CardKey fresh = *result->item;
        // An update reply need not carry the live figures: keep those shown.
        if (fresh.vpnState.isEmpty())
            fresh.copyVPN(m_card);
        // `storeCard` runs before the broadcast, which raises `m_updates`, so a pending form read
        // cannot put the old key back.
        storeCard(fresh);
        Q_EMIT AppEvents::shared().cardKeyChanged(fresh);
        // Receivers of `cardKeyChanged` run synchronously and may destroy this model.
        if (!self)
            co_return;
    }
    endCall();
    // The reply's message shows even when the reply carried no key.
    setAlert(ResultAlert(u"完成"_s, result->message, ResultAlert::Outcome::Saved));
}

QCoro::Task<void> CardKeyDetailModel::kick()
{
    QPointer<CardKeyDetailModel> self(this);
    beginCall();
    std::optional<QString> message;
    QString failure;
    try {
        QCoro::Task<QString> request = CardKeyAPI::vpnKick(m_card.code);
        message = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (message) {
        // The figures are fresh before the outcome shows.
        QCoro::Task<void> refresh = refreshVPN();
        // `busy` stays on through the refresh; `endCall` follows it.
        co_await std::move(refresh);
        if (!self)
            co_return;
        endCall();
        setAlert(ResultAlert(u"完成"_s, *message, ResultAlert::Outcome::Saved));
    } else {
        endCall();
        setAlert(ResultAlert(u"操作失败"_s, failure, ResultAlert::Outcome::Failed));
    }
}

QCoro::Task<void> CardKeyDetailModel::refreshVPN()
{
    QPointer<CardKeyDetailModel> self(this);
    std::optional<CardKey> fresh;
    try {
        QCoro::Task<CardKey> request = CardKeyAPI::detail(m_card.code);
        fresh = co_await std::move(request);
    } catch (const APIError &) {
    }
    // A failed or abandoned read leaves the shown key as it was.
    if (!self || !fresh)
        co_return;
    CardKey merged = m_card;
    merged.copyVPN(*fresh);
    // The key keeps every field except the VPN figures copied from the fresh read. `setCard` is
    // used rather than `storeCard`, so `m_updates` is not raised.
    setCard(merged);
    Q_EMIT AppEvents::shared().cardKeyChanged(merged);
}

QCoro::Task<void> CardKeyDetailModel::loadForm()
{
    QPointer<CardKeyDetailModel> self(this);
    // `m_formLoads` counts overlapping reads. With two in flight, the first to finish drops the
    // count to 1 and `loadingForm` stays true.
    const quint64 updatesBefore = m_updates;
    ++m_formLoads;
    m_loadingForm = true;
    Q_EMIT changed();
    std::optional<CardKey> fresh;
    try {
        QCoro::Task<CardKey> request = CardKeyAPI::detail(m_card.code);
        fresh = co_await std::move(request);
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    --m_formLoads;
    // The flag is cleared even when the read failed, and `changed` fires either way.
    m_loadingForm = m_formLoads > 0;
    // A read sent before an update finished holds the key's older state.
    if (fresh && m_updates == updatesBefore)
        setCard(*fresh);
    else
        Q_EMIT changed();
}

QCoro::Task<void> CardKeyDetailModel::loadChannels()
{
    // A failed load stores an empty list, so the next `start` tries again.
    if (!m_channels.isEmpty())
        co_return;
    QPointer<CardKeyDetailModel> self(this);
    QList<CardKeyChannel> channels;
    try {
        QCoro::Task<CardKeyOptions> request = CardKeyAPI::options();
        channels = (co_await std::move(request)).channels;
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    m_channels = channels;
    Q_EMIT changed();
}

QString CardKeyDetailModel::action(Confirm confirm)
{
    switch (confirm) {
    // These strings are the action names sent by `run`. `deletion` maps to "delete".
    case Confirm::freeze: return u"freeze"_s;
    case Confirm::unfreeze: return u"unfreeze"_s;
    case Confirm::permanent: return u"permanent"_s;
    case Confirm::deletion: return u"delete"_s;
    }
    // This is reached only by a value outside the four enumerators.
    return {};
}

QCoro::Task<void> CardKeyDetailModel::confirmed(Confirm confirm)
{
    QCoro::Task<void> update = run(action(confirm));
    co_await std::move(update);
}

QCoro::Task<void> CardKeyDetailModel::renew(int hours)
{
    QCoro::Task<void> update = run(u"renew"_s, QJsonObject{{u"hours"_s, hours}});
    co_await std::move(update);
}

bool CardKeyDetailModel::renewCustom(const QString &typed)
{
    const std::optional<int> hours = CardKeyDetailText::customHours(typed);
    if (!hours) {
        setAlert(ResultAlert(u"数值无效"_s, u"请输入 1–720 之间的小时数"_s));
        return false;
    }
    // The update is started without being awaited. `true` means it was sent, not that it
    // succeeded.
    renew(*hours);
    return true;
}

bool CardKeyDetailModel::chooseChannel(const CardKeyChannel &channel)
{
    // Channels are compared by id only.
    if (channel.id == m_card.channelId)
        return false;
    m_pendingChannel = channel;
    Q_EMIT changed();
    return true;
}

void CardKeyDetailModel::clearPendingChannel()
{
    if (!m_pendingChannel)
        return;
    m_pendingChannel.reset();
    Q_EMIT changed();
}

QCoro::Task<void> CardKeyDetailModel::confirmChannel()
{
    if (!m_pendingChannel)
        co_return;
    // The id is copied and the pending choice cleared before the update, so a second confirm finds
    // nothing and returns.
    const QString id = m_pendingChannel->id;
    m_pendingChannel.reset();
    Q_EMIT changed();
    QCoro::Task<void> update = switchChannel(id);
    co_await std::move(update);
}

QCoro::Task<void> CardKeyDetailModel::switchChannel(QString channelId)
{
    QCoro::Task<void> update = run(u"channel"_s, QJsonObject{{u"channel_id"_s, channelId}});
    co_await std::move(update);
}

QCoro::Task<void> CardKeyDetailModel::picked(CardProductPickMode mode, QString productId)
{
    // `extra` maps to "extra_product"; every other mode maps to "product".
    const QString action = mode == CardProductPickMode::extra ? u"extra_product"_s : u"product"_s;
    QCoro::Task<void> update = run(action, QJsonObject{{u"product_id"_s, productId}});
    co_await std::move(update);
}

CardFormEditModel *CardKeyDetailModel::editForm()
{
    // An earlier editor still alive gets `release()` before a new one is built, parented to this
    // model, from the key as shown now.
    if (m_formEditor)
        m_formEditor->release();
    m_formEditor = new CardFormEditModel(m_card, this);
    // The editor's `saved` signal routes into `applySavedForm`, so the detail pane takes the saved
    // key.
    connect(m_formEditor, &CardFormEditModel::saved, this, [this](const CardKey &card) { applySavedForm(card); });
    return m_formEditor;
}

void CardKeyDetailModel::applySavedForm(const CardKey &card)
{
    // `storeCard` raises `m_updates`, so a form read already in flight is dropped.
    storeCard(card);
    Q_EMIT AppEvents::shared().cardKeyChanged(card);
}
