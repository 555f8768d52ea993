// ChatRoomController: sending texts, pictures and quick images, and the
// buyer lookups the room starts when it shows.
#include "Features/Chat/ChatRoomController.h"

#include "Core/APIError.h"
#include "Core/ChatStore.h"
#include "Core/DiskCache.h"
#include "Core/Services/BlacklistServices.h"
#include "Core/Services/CardStatusServices.h"
#include "Core/Services/MessageServices.h"

#include <QFuture>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Decoding and re-encoding a picture can take a while for a big photo: it
// runs on the thread pool, never on the GUI thread.
QFuture<std::optional<API::ChatImagePayload>> preparePicture(const QByteArray &bytes)
{
    // The bytes are captured by value, so the pool task keeps its own handle on them. The callers
    // treat an empty optional as a picture that could not be read.
    return QtConcurrent::run([bytes] { return API::chatImagePayload(bytes); });
}

} // namespace

bool ChatRoomController::isNotConnected(const QString &message)
{
    // A plain substring test on the refusal text: either phrase, anywhere in the message, counts
    // as not connected.
    return message.contains(u"未连接"_s) || message.contains(u"请先连接"_s);
}

QString ChatRoomController::quotePrefix(const Quote &quote)
{
    QString text = quote.text;
    // Counting is done in graphemes, not UTF-16 units, so an emoji or a combined character is
    // never split. The boundary reached at the 40th grapheme becomes the cut. With 41 graphemes
    // the count ends at 41, so the first 40 stay and the ellipsis follows. With exactly 40
    // graphemes the text stays whole and gets no ellipsis.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype cut = -1;
    while (graphemes.toNextBoundary() >= 0) {
        ++count;
        if (count == kQuoteLength)
            cut = graphemes.position();
    }
    if (count > kQuoteLength)
        text = text.left(cut) + u"…"_s;
    return u"「"_s + quote.name + u"："_s + text + u"」\n"_s;
}

bool ChatRoomController::canSend() const
{
    // This mirrors the checks at the start of send, apart from the quote: a quote with blank text
    // does not enable sending.
    if (m_sending)
        return false;
    return !m_text.trimmed().isEmpty() || !m_pendingImages.isEmpty();
}

void ChatRoomController::setSending(bool sending)
{
    if (m_sending == sending)
        return;
    m_sending = sending;
    Q_EMIT sendingChanged();
}

void ChatRoomController::addPendingImages(const QList<QByteArray> &images)
{
    if (images.isEmpty())
        return;
    m_pendingImages.append(images);
    Q_EMIT pendingImagesChanged();
}

void ChatRoomController::removePendingImage(int index)
{
    if (index < 0 || index >= m_pendingImages.size())
        return;
    m_pendingImages.removeAt(index);
    Q_EMIT pendingImagesChanged();
}

void ChatRoomController::setComposing(bool composing)
{
    if (m_composing == composing)
        return;
    m_composing = composing;
    Q_EMIT composingChanged();
}

QCoro::Task<void> ChatRoomController::send()
{
    // The guard is taken once. After every await it turns false if the room was closed or
    // reopened, and the coroutine then stops without touching any state.
    const Guard g = guard();
    if (!g.ok())
        co_return;
    // Text made only of blanks trims to empty. With no images waiting either, the check below
    // returns early and leaves the composer untouched.
    QString body = m_text.trimmed();
    if (m_sending)
        co_return;
    // The quote is attached only to text. When only images go out, the quote is still cleared
    // below and is not sent.
    if (!body.isEmpty() && m_quoted)
        body = quotePrefix(*m_quoted) + body;
    if (body.isEmpty() && m_pendingImages.isEmpty())
        co_return;

    // The composer is cleared before anything goes out.
    const QList<QByteArray> images = m_pendingImages;
    // Everything is copied into locals and cleared before the first await. Typing during the send
    // therefore starts a new draft, and a second send is refused while m_sending holds.
    setSending(true);
    setText(QString());
    clearQuote();
    if (!m_pendingImages.isEmpty()) {
        m_pendingImages.clear();
        Q_EMIT pendingImagesChanged();
    }
    // The ids are taken by value so every request made across the awaits below uses them.
    const QString accountId = m_account.accountId;
    const QString cid = m_conv.cid;
    const QString to = m_conv.otherUserId;

    if (!images.isEmpty()) {
        // Images go out one at a time, in order. A picture that fails to decode or to send raises
        // an alert and the loop moves on, so one bad image stops neither the rest nor the text.
        for (const QByteArray &bytes : images) {
            QFuture<std::optional<API::ChatImagePayload>> preparing = preparePicture(bytes);
            const std::optional<API::ChatImagePayload> payload = co_await preparing;
            if (!g.ok())
                co_return;
            if (!payload) {
                setAlert(ResultAlert(u"图片读取失败"_s, u"这张图片无法解析"_s));
                continue;
            }
            std::optional<QString> error;
            try {
                QCoro::Task<void> request =
                    API::sendImage(accountId, cid, to, payload->data, payload->fileName, payload->mimeType, m_cancel);
                co_await std::move(request);
            } catch (const APIError &e) {
                error = e.message;
            }
            if (!g.ok())
                co_return;
            if (error)
                setAlert(ResultAlert(u"图片发送失败"_s, *error));
        }
        // Images get no local echo, so one reload after all of them makes them appear. It runs
        // before the text, so the text's echo joins the refreshed list.
        QCoro::Task<void> reload = load(false);
        co_await std::move(reload);
        if (!g.ok())
            co_return;
    }

    if (!body.isEmpty()) {
        // The timeline treats an own message whose id starts with "local-" as an echo. It keeps
        // its row until the server's copy with the same text and type arrives within the echo
        // window and takes that row.
        const QString localId = u"local-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        merge({ChatMessage::local(localId, body, {})});
        std::optional<QString> first;
        try {
            // The request runs under m_cancel, so closing the room cancels it.
            QCoro::Task<void> request = API::sendText(accountId, cid, to, body, m_cancel);
            co_await std::move(request);
        } catch (const APIError &e) {
            first = e.message;
        }
        if (!g.ok())
            co_return;
        if (!first) {
            reconcileAfterSend();
        } else if (!isNotConnected(*first)) {
            failSend(localId, *first);
        } else {
            // There is exactly one reconnect and one resend. With no store left, connected stays
            // false and the first error is reported.
            bool connected = false;
            if (m_store) {
                QCoro::Task<bool> connecting = m_store->ensureConnected(accountId);
                connected = co_await std::move(connecting);
                if (!g.ok())
                    co_return;
            }
            if (!connected) {
                failSend(localId, *first);
            } else {
                std::optional<QString> second;
                try {
                    QCoro::Task<void> request = API::sendText(accountId, cid, to, body, m_cancel);
                    co_await std::move(request);
                } catch (const APIError &e) {
                    second = e.message;
                }
                if (!g.ok())
                    co_return;
                // The second refusal is the one shown, whatever its kind; there is no further
                // retry.
                if (second)
                    failSend(localId, *second);
                else
                    reconcileAfterSend();
            }
        }
    }
    // This is reached only when the guard held through every await; on a closed room the flag is
    // left as it was.
    setSending(false);
}

QCoro::Task<void> ChatRoomController::sendPhrase(QString phrase)
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    // The draft is saved before the phrase takes its place in the composer.
    const QString earlier = m_text;
    setText(phrase);
    // A QCoro task starts at once. By the next line, send has already run up to its first await
    // and, if it took the phrase, cleared the composer.
    QCoro::Task<void> sending = send();
    // What the send left in the composer: empty once it took the phrase, the
    // phrase itself when another send was running.
    const QString left = m_text;
    co_await std::move(sending);
    if (!g.ok())
        co_return;
    // An unchanged composer means nothing was typed meanwhile, so the earlier draft returns.
    // Example: with draft "hi", left is empty and still empty afterwards, so "hi" comes back. If
    // "ok" was typed during the send, "ok" stays.
    if (m_text == left)
        setText(earlier);
}

QCoro::Task<void> ChatRoomController::sendQuickImage(QuickImage image)
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    // Every failure, the undecodable picture included (turned into an APIError below), ends in the
    // single alert after the try block.
    std::optional<QString> error;
    try {
        QCoro::Task<QByteArray> download = API::downloadImage(image.imageUrl, m_cancel);
        const QByteArray bytes = co_await std::move(download);
        if (!g.ok())
            co_return;
        QFuture<std::optional<API::ChatImagePayload>> preparing = preparePicture(bytes);
        const std::optional<API::ChatImagePayload> payload = co_await preparing;
        if (!g.ok())
            co_return;
        if (!payload)
            throw APIError(u"快捷图片读取失败"_s);
        QCoro::Task<void> request = API::sendImage(m_account.accountId, m_conv.cid, m_conv.otherUserId, payload->data,
                                                   payload->fileName, payload->mimeType, m_cancel);
        co_await std::move(request);
    } catch (const APIError &e) {
        error = e.message;
    }
    if (!g.ok())
        co_return;
    if (error) {
        setAlert(ResultAlert(u"发送快捷图片失败"_s, *error));
        co_return;
    }
    // No echo was shown, so the sent image appears only through this reload of the latest page.
    QCoro::Task<void> reload = load(false);
    co_await std::move(reload);
}

void ChatRoomController::acceptSentText(const QString &text)
{
    if (text.isEmpty())
        return;
    // This is the same kind of local echo as in send; the reconcile reload later replaces it with
    // the server's copy.
    const QString localId = u"local-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    merge({ChatMessage::local(localId, text, {})});
    reconcileAfterSend();
}

void ChatRoomController::failSend(const QString &localId, const QString &message)
{
    // The echo may already be gone, replaced by the server's copy or by a reload. In that case
    // only the alert shows.
    const qsizetype row = m_timeline.rowOf(localId);
    if (row >= 0) {
        ChatMessage failed = m_timeline.at(row);
        failed.failed = true;
        merge({failed}); // the same id: it keeps its place
    }
    setAlert(ResultAlert(u"发送失败"_s, message));
}

void ChatRoomController::reconcileAfterSend()
{
    const Guard g = guard();
    // The timer's context is this controller, so it never fires after the controller is destroyed.
    // The guard, captured now, also drops the timer when the room closed or was reopened during
    // the pause. The task load returns is not kept; it runs on its own.
    QTimer::singleShot(m_reconcileDelayMs, this, [this, g] {
        if (g.ok())
            load(false);
    });
}

// ---- the buyer ---------------------------------------------------------------------------

QString ChatRoomController::summaryCacheKey(const QString &accountId, const QString &buyerId)
{
    // For account "A1" and buyer "B7" the key is "buyer|A1|B7".
    return u"buyer|"_s + accountId + u'|' + buyerId;
}

void ChatRoomController::setBuyerSummary(const std::optional<BuyerSummary> &summary)
{
    // The equality test avoids a second signal when the server returns what the cached copy
    // already showed.
    if (m_buyerSummary == summary)
        return;
    m_buyerSummary = summary;
    Q_EMIT buyerSummaryChanged();
}

void ChatRoomController::startBuyerLookups()
{
    // Both lookups start without waiting. Each runs up to its first await, so the two requests are
    // in flight together.
    loadBuyerSummary();
    loadAutoBlocked();
}

QCoro::Task<void> ChatRoomController::loadBuyerSummary()
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    const QString key = summaryCacheKey(m_account.accountId, m_conv.otherUserId);
    // The disk copy is used only while nothing is held in memory, so a later refresh never falls
    // back to an older cached copy. A missing or undecodable entry is ignored.
    if (!m_buyerSummary) {
        if (const std::optional<QByteArray> bytes = DiskCache::read(key)) {
            if (const std::optional<BuyerSummary> cached = BuyerSummary::decodeCache(*bytes))
                setBuyerSummary(cached);
        }
    }
    try {
        // The server's answer always follows the cached copy. It replaces the copy shown and
        // rewrites the cache entry.
        QCoro::Task<BuyerSummary> request = API::buyerSummary(m_account.accountId, m_conv.otherUserId, false, m_cancel);
        const BuyerSummary summary = co_await std::move(request);
        if (!g.ok())
            co_return;
        setBuyerSummary(summary);
        DiskCache::write(key, summary.encodeCache());
    } catch (const APIError &) {
        // The summary stays as it was; nothing is said.
    }
}

QCoro::Task<void> ChatRoomController::loadAutoBlocked()
{
    const Guard g = guard();
    if (!g.ok())
        co_return;
    bool blocked = false;
    try {
        QCoro::Task<bool> request = API::autoReplyBlocked(m_account.accountId, m_conv.otherUserId, m_cancel);
        blocked = co_await std::move(request);
    } catch (const APIError &) {
        blocked = false; // a failed lookup shows the switch off
    }
    // While a change of the switch is in flight (m_blockBusy), the lookup's answer is dropped so
    // it cannot overwrite the value being set.
    if (!g.ok() || m_blockBusy)
        co_return;
    setAutoBlockedState(blocked);
}
