/*
 * Base shared by the phrase picker and the phrase manager. It holds the loaded phrases and server
 * categories, filters them by the selected category and the search text, and saves reorders
 * through a SerialSaveQueue. A reorder updates m_phrases at once and queues the full id list. The
 * queue's hooks report accepted and refused saves to the virtual reorderSaved and reorderFailed,
 * and after a refusal they reload the phrases with the pre-reorder list as fallback. Subclasses
 * build reorders from visiblePlaces, placeOf, withVisibleOrder and movedBefore, all of which index
 * into m_phrases.
 */
#include "Features/QuickReply/PhraseListModel.h"

#include "Core/APIError.h"
#include "Core/Services/QuickReplyServices.h"
#include "Features/QuickReply/PhraseCategoryOrder.h"

#include <QPointer>
#include <QSet>

#include <utility>

using namespace Qt::StringLiterals;

// Reorders waiting to be saved, shared with the coroutine that saves them so
// that the ones already made are still sent after the screen closed.
PhraseListModel::PhraseListModel(QObject *parent)
    : QObject(parent)
    , m_cancel(this)
{
    SerialSaveQueue<QList<QuickPhrase>>::Hooks hooks;
    // The send hook captures nothing from the model; it only turns the id list into a request.
    hooks.send = [](QList<qint64> ids) { return API::reorderPhrases(std::move(ids)); };
    // Each hook emits changed, so saving() and the list redraw after every answer.
    hooks.saved = [this] {
        reorderSaved();
        Q_EMIT changed();
    };
    hooks.refused = [this](const QString &message) {
        reorderFailed(message);
        Q_EMIT changed();
    };
    // before is the list as it stood before the refused reorder, used when the server cannot be
    // read.
    hooks.reload = [this](QList<QuickPhrase> before) { return reloadAfterFailure(std::move(before)); };
    hooks.finished = [this] { Q_EMIT changed(); };
    m_queue = SerialSaveQueue<QList<QuickPhrase>>::create(this, std::move(hooks));
}

PhraseListModel::~PhraseListModel() = default;

QCoro::Task<void> PhraseListModel::loadLists()
{
    QPointer<PhraseListModel> self(this);
    const CancelToken cancel = m_cancel;
    // Both requests are on their way before either answer is awaited.
    QCoro::Task<QList<QuickPhrase>> phrasesTask = API::quickPhrases(cancel);
    QCoro::Task<QList<QuickPhraseCategory>> categoriesTask = API::quickPhraseCategories(cancel);

    std::optional<QList<QuickPhrase>> phrases;
    try {
        // The phrases are awaited first. The categories request is already in flight meanwhile.
        phrases = co_await std::move(phrasesTask);
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    // A failed phrase request keeps the previous phrases. changed is emitted here so the phrases
    // show before the categories arrive.
    if (phrases) {
        m_phrases = std::move(*phrases);
        Q_EMIT changed();
    }
    std::optional<QList<QuickPhraseCategory>> categories;
    try {
        categories = co_await std::move(categoriesTask);
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    if (categories) {
        m_customCategories.clear();
        for (const QuickPhraseCategory &c : std::as_const(*categories)) {
            // Categories with a negative id are dropped.
            if (c.id >= 0)
                m_customCategories.append(c);
        }
    }
    // The loading flag clears even when both requests failed.
    m_loading = false;
    Q_EMIT changed();
}

void PhraseListModel::setPhrases(QList<QuickPhrase> phrases)
{
    m_phrases = std::move(phrases);
    Q_EMIT changed();
}

QList<QuickPhraseCategory> PhraseListModel::categories() const
{
    // A category is its key: a server category with a key already listed (a
    // built-in one, or an earlier one of the server's) is the same category
    // and gets no second entry.
    QList<QuickPhraseCategory> all = QuickPhraseCategory::builtIn();
    QSet<QString> keys;
    for (const QuickPhraseCategory &c : std::as_const(all))
        keys.insert(c.key);
    for (const QuickPhraseCategory &c : m_customCategories) {
        if (!keys.contains(c.key)) {
            keys.insert(c.key);
            all.append(c);
        }
    }
    return PhraseCategoryOrder::apply(all);
}

void PhraseListModel::setSelected(const QString &key)
{
    if (key == m_selected)
        return;
    m_selected = key;
    Q_EMIT changed();
}

void PhraseListModel::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
}

bool PhraseListModel::saving() const { return m_queue->isRunning(); }

QString PhraseListModel::trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces and tabs count as blanks here. For example, "  hi\n " becomes "hi\n".
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QList<qint64> PhraseListModel::idsOf(const QList<QuickPhrase> &phrases)
{
    QList<qint64> ids;
    ids.reserve(phrases.size());
    for (const QuickPhrase &p : phrases)
        ids.append(p.id);
    return ids;
}

bool PhraseListModel::searching() const { return !trimBlanks(m_search).isEmpty(); }

QList<qsizetype> PhraseListModel::visiblePlaces() const
{
    // Title and content are lowercased along with the query, so matching is a case-insensitive
    // substring test.
    const QString query = trimBlanks(m_search).toLower();
    QList<qsizetype> out;
    for (qsizetype i = 0; i < m_phrases.size(); ++i) {
        const QuickPhrase &p = m_phrases.at(i);
        // kAllKey passes every category.
        if (m_selected != kAllKey && p.category != m_selected)
            continue;
        if (!query.isEmpty() && !p.title.toLower().contains(query) && !p.content.toLower().contains(query))
            continue;
        out.append(i);
    }
    return out;
}

QList<QuickPhrase> PhraseListModel::visible() const
{
    QList<QuickPhrase> out;
    for (qsizetype i : visiblePlaces())
        out.append(m_phrases.at(i));
    return out;
}

int PhraseListModel::count(const QString &key) const
{
    // The count covers every phrase of the key, ignoring search and selection.
    if (key == kAllKey)
        return int(m_phrases.size());
    int n = 0;
    for (const QuickPhrase &p : m_phrases) {
        if (p.category == key)
            ++n;
    }
    return n;
}

qsizetype PhraseListModel::placeOf(const QList<qsizetype> &places, qint64 id) const
{
    for (qsizetype k = 0; k < places.size(); ++k) {
        // The result indexes into places, not into m_phrases.
        if (m_phrases.at(places.at(k)).id == id)
            return k;
    }
    return -1;
}

QList<QuickPhrase> PhraseListModel::withVisibleOrder(const QList<qsizetype> &places,
                                                     const QList<qsizetype> &order) const
{
    QList<QuickPhrase> out = m_phrases;
    for (qsizetype k = 0; k < places.size() && k < order.size(); ++k)
        out[places.at(k)] = m_phrases.at(order.at(k));
    return out;
}

std::optional<QList<QuickPhrase>> PhraseListModel::movedBefore(qint64 movedId, std::optional<qint64> before) const
{
    // With repeated ids the first visible phrase of an id stands for it.
    const QList<qsizetype> places = visiblePlaces();
    const qsizetype from = placeOf(places, movedId);
    if (from < 0)
        return std::nullopt;
    QList<qsizetype> order = places;
    // The moved phrase is removed before the target is looked up, so the insert position refers to
    // the list without it. For example, with visible ids [1,2,3], moving 3 before 1 gives [3,1,2],
    // and moving 1 before 3 gives [2,1,3].
    const qsizetype moved = order.takeAt(from);
    qsizetype insertAt = 0;
    if (before) {
        for (qsizetype k = 0; k < order.size(); ++k) {
            if (m_phrases.at(order.at(k)).id == *before) {
                insertAt = k;
                break;
            }
        }
    }
    order.insert(insertAt, moved);
    return withVisibleOrder(places, order);
}

QList<QuickPhrase> PhraseListModel::inOrderOf(const QList<qint64> &ids) const
{
    QList<QuickPhrase> out;
    // Used flags let repeated ids each take a different phrase, in list order.
    QList<bool> used(m_phrases.size(), false);
    for (qint64 id : ids) {
        for (qsizetype i = 0; i < m_phrases.size(); ++i) {
            if (!used.at(i) && m_phrases.at(i).id == id) {
                used[i] = true;
                out.append(m_phrases.at(i));
                break;
            }
        }
    }
    // Phrases that no id named keep their relative order at the end.
    for (qsizetype i = 0; i < m_phrases.size(); ++i) {
        if (!used.at(i))
            out.append(m_phrases.at(i));
    }
    return out;
}

QCoro::Task<void> PhraseListModel::saveOrder(QList<QuickPhrase> reordered, QList<QuickPhrase> before)
{
    // enqueue reports whether this call starts the saving. The list shows the new order at once,
    // before the server answers.
    const bool start = m_queue->enqueue(idsOf(reordered), std::move(before));
    m_phrases = std::move(reordered);
    Q_EMIT changed();
    if (start) {
        // A local shared_ptr copy keeps the queue alive through drain even if the model is
        // destroyed meanwhile.
        std::shared_ptr<SerialSaveQueue<QList<QuickPhrase>>> queue = m_queue;
        co_await queue->drain();
    }
}

QCoro::Task<void> PhraseListModel::reloadAfterFailure(QList<QuickPhrase> fallback)
{
    QPointer<PhraseListModel> self(this);
    const CancelToken cancel = m_cancel;
    QList<QuickPhrase> phrases;
    bool read = false;
    try {
        phrases = co_await API::quickPhrases(cancel);
        read = true;
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    // The fallback is used only when the server list cannot be read.
    m_phrases = read ? std::move(phrases) : std::move(fallback);
    Q_EMIT changed();
}
