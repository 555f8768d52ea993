#include "Features/QuickReply/PhrasesPopoverModel.h"

#include "Core/APIError.h"
#include "Core/Services/QuickReplyServices.h"
#include "Features/QuickReply/MacPhraseCategoryOrder.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kPayloadPrefix = u"phrase:"_s;

// Spaces and tabs around the search text do not count; line breaks do.
QString trimmedSearch(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// Reorders waiting to be saved, shared with the coroutine that saves them so
// that the ones already made are still sent after the popover closed.
struct PhrasesPopoverModel::SaveQueue
{
    struct Entry
    {
        QList<qint64> ids;
        // The phrases as shown before this reorder: what the list falls back
        // to when it fails and the server cannot be read either.
        QList<QuickPhrase> before;
    };
    QList<Entry> pending;
    bool running = false;
};

PhrasesPopoverModel::PhrasesPopoverModel(QObject *parent)
    : QObject(parent)
    , m_cancel(this)
    , m_queue(std::make_shared<SaveQueue>())
{
}

PhrasesPopoverModel::~PhrasesPopoverModel() = default;

QCoro::Task<void> PhrasesPopoverModel::load()
{
    QPointer<PhrasesPopoverModel> self(this);
    const CancelToken cancel = m_cancel;
    // Both requests are on their way before either answer is awaited.
    QCoro::Task<QList<QuickPhrase>> phrasesTask = API::quickPhrases(cancel);
    QCoro::Task<QList<QuickPhraseCategory>> categoriesTask = API::quickPhraseCategories(cancel);

    QList<QuickPhrase> phrases;
    try {
        phrases = co_await std::move(phrasesTask);
    } catch (const APIError &) {
    }
    QList<QuickPhraseCategory> categories;
    try {
        categories = co_await std::move(categoriesTask);
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    m_phrases = std::move(phrases);
    m_customCategories.clear();
    for (const QuickPhraseCategory &c : std::as_const(categories)) {
        if (c.id >= 0)
            m_customCategories.append(c);
    }
    m_loading = false;
    Q_EMIT changed();
}

QList<QuickPhraseCategory> PhrasesPopoverModel::categories() const
{
    QList<QuickPhraseCategory> all = QuickPhraseCategory::builtIn();
    all.append(m_customCategories);
    return MacPhraseCategoryOrder::apply(all);
}

void PhrasesPopoverModel::setSelected(const QString &key)
{
    if (key == m_selected)
        return;
    m_selected = key;
    Q_EMIT changed();
}

void PhrasesPopoverModel::setSearch(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    Q_EMIT changed();
}

bool PhrasesPopoverModel::saving() const { return m_queue->running; }

bool PhrasesPopoverModel::searching() const { return !trimmedSearch(m_search).isEmpty(); }

QList<QuickPhrase> PhrasesPopoverModel::visible() const
{
    const QString query = trimmedSearch(m_search).toLower();
    QList<QuickPhrase> out;
    for (const QuickPhrase &p : m_phrases) {
        if (m_selected != kAllKey && p.category != m_selected)
            continue;
        if (!query.isEmpty() && !p.title.toLower().contains(query) && !p.content.toLower().contains(query))
            continue;
        out.append(p);
    }
    return out;
}

int PhrasesPopoverModel::count(const QString &key) const
{
    if (key == kAllKey)
        return int(m_phrases.size());
    int n = 0;
    for (const QuickPhrase &p : m_phrases) {
        if (p.category == key)
            ++n;
    }
    return n;
}

QString PhrasesPopoverModel::hintText() const
{
    if (m_error)
        return *m_error;
    return searching() ? u"点击填入输入框"_s : u"点击填入输入框 · 拖动可调整顺序"_s;
}

QString PhrasesPopoverModel::countText() const { return u"共 %1 条"_s.arg(visible().size()); }

QString PhrasesPopoverModel::emptyText() const
{
    if (m_loading || !visible().isEmpty())
        return {};
    return searching() ? u"没有匹配的短语"_s : u"还没有快捷短语"_s;
}

QString PhrasesPopoverModel::payload(qint64 id) { return kPayloadPrefix + QString::number(id); }

std::optional<qint64> PhrasesPopoverModel::phraseIdFromPayload(const QString &text)
{
    if (!text.startsWith(kPayloadPrefix))
        return std::nullopt;
    const QString rest = text.mid(kPayloadPrefix.size());
    bool ok = false;
    const qint64 id = rest.toLongLong(&ok, 10);
    if (rest.isEmpty() || !ok)
        return std::nullopt;
    return id;
}

bool PhrasesPopoverModel::drop(const QString &text, qint64 targetId)
{
    const std::optional<qint64> dragged = phraseIdFromPayload(text);
    if (!dragged)
        return false;
    move(*dragged, targetId);
    return true;
}

QCoro::Task<void> PhrasesPopoverModel::move(qint64 draggedId, std::optional<qint64> before)
{
    if (searching() || (before && *before == draggedId))
        co_return;

    // Positions in the full list of the visible phrases, in order. With
    // repeated ids the first visible phrase of an id stands for it.
    QList<qsizetype> places;
    for (qsizetype i = 0; i < m_phrases.size(); ++i) {
        if (m_selected == kAllKey || m_phrases.at(i).category == m_selected)
            places.append(i);
    }
    qsizetype draggedAt = -1;
    for (qsizetype k = 0; k < places.size() && draggedAt < 0; ++k) {
        if (m_phrases.at(places.at(k)).id == draggedId)
            draggedAt = k;
    }
    if (draggedAt < 0)
        co_return;

    QList<qsizetype> order = places;
    const qsizetype dragged = order.takeAt(draggedAt);
    qsizetype insertAt = 0;
    if (before) {
        for (qsizetype k = 0; k < order.size(); ++k) {
            if (m_phrases.at(order.at(k)).id == *before) {
                insertAt = k;
                break;
            }
        }
    }
    order.insert(insertAt, dragged);

    QList<QuickPhrase> reordered = m_phrases;
    for (qsizetype k = 0; k < places.size(); ++k)
        reordered[places.at(k)] = m_phrases.at(order.at(k));
    QList<qint64> ids;
    ids.reserve(reordered.size());
    for (const QuickPhrase &p : std::as_const(reordered))
        ids.append(p.id);

    m_queue->pending.append({ids, m_phrases});
    m_phrases = std::move(reordered);
    const bool start = !m_queue->running;
    m_queue->running = true;
    Q_EMIT changed();
    if (start)
        co_await saveQueued(m_queue);
}

QCoro::Task<void> PhrasesPopoverModel::saveQueued(std::shared_ptr<SaveQueue> queue)
{
    QPointer<PhrasesPopoverModel> self(this);
    while (!queue->pending.isEmpty()) {
        const SaveQueue::Entry entry = queue->pending.takeFirst();
        std::optional<QString> failure;
        try {
            co_await API::reorderPhrases(entry.ids);
        } catch (const APIError &e) {
            failure = e.message;
        }
        // A closed popover still sends the reorders the operator made.
        if (!self) {
            if (failure)
                break;
            continue;
        }
        if (!failure) {
            m_error.reset();
            Q_EMIT changed();
            continue;
        }
        // Later reorders were made on top of the refused one: drop them and
        // show what the server holds.
        queue->pending.clear();
        m_error = u"保存顺序失败："_s + *failure;
        Q_EMIT changed();
        co_await reloadAfterFailure(entry.before);
        if (!self)
            break;
        // Moves made while reloading were made on the list just replaced.
        queue->pending.clear();
    }
    queue->running = false;
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> PhrasesPopoverModel::reloadAfterFailure(QList<QuickPhrase> fallback)
{
    QPointer<PhrasesPopoverModel> self(this);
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
    m_phrases = read ? std::move(phrases) : std::move(fallback);
    Q_EMIT changed();
}
