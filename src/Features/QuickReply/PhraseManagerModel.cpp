/*
 * Extends PhraseListModel with the phrase manager's editing: category add, rename, delete and
 * reorder; phrase drag, move and delete; and the editor draft. Server calls go through succeeded,
 * which turns an APIError into alertRaised and a false result. Successful category changes and
 * phrase saves then reload both lists. A phrase drag runs beginDrag, then any number of liveMove
 * calls, then either commitDrag, which queues the new order with the pre-drag list as fallback, or
 * endDrag, which restores the pre-drag order. Category order changes touch only the local setting
 * through PhraseCategoryOrder.
 */
#include "Features/QuickReply/PhraseManagerModel.h"

#include "Core/APIError.h"
#include "Core/Services/QuickReplyServices.h"
#include "Features/QuickReply/PhraseCategoryOrder.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Marks drag text as a category payload: "pcat:work" carries the key "work".
const QString kCategoryPrefix = u"pcat:"_s;
// The category a new draft gets while "all" is selected.
const QString kGeneral = u"general"_s;

} // namespace

PhraseManagerModel::PhraseManagerModel(QObject *parent)
    : PhraseListModel(parent)
{
}

PhraseManagerModel::~PhraseManagerModel() = default;

QCoro::Task<void> PhraseManagerModel::reload() { return loadLists(); }

void PhraseManagerModel::raise(const QString &title, const QString &message)
{
    Q_EMIT alertRaised(title, message);
}

// Gives true only when the request finished without an APIError and the model still exists. A
// destroyed model gives false with no alert, so callers stop there.
QCoro::Task<bool> PhraseManagerModel::succeeded(QCoro::Task<void> request, QString failureTitle)
{
    QPointer<PhraseManagerModel> self(this);
    std::optional<QString> failure;
    try {
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return false;
    if (failure) {
        raise(failureTitle, *failure);
        co_return false;
    }
    co_return true;
}

// --- categories -------------------------------------------------------------

QString PhraseManagerModel::categoryPayload(const QString &key) { return kCategoryPrefix + key; }

bool PhraseManagerModel::dropCategory(const QString &text, const QString &targetKey)
{
    // Text without the prefix is not a category drag and is refused.
    if (!text.startsWith(kCategoryPrefix))
        return false;
    const QString dragged = text.mid(kCategoryPrefix.size());
    // The "all" entry can neither be moved nor be a target, and a category dropped on itself
    // changes nothing.
    if (dragged == kAllKey || targetKey == kAllKey || dragged == targetKey)
        return false;
    const QList<QuickPhraseCategory> shown = categories();
    const auto known = [&shown](const QString &key) {
        return std::any_of(shown.begin(), shown.end(), [&key](const QuickPhraseCategory &c) { return c.key == key; });
    };
    // Only categories of this list are stored in the order.
    if (!known(dragged) || !known(targetKey))
        return false;
    // The shown list is passed so that the saved order covers every category currently listed.
    PhraseCategoryOrder::move(dragged, targetKey, shown);
    Q_EMIT changed();
    return true;
}

bool PhraseManagerModel::canMoveCategoryToFront(const QString &key) const
{
    if (key == kAllKey)
        return false;
    const QList<QuickPhraseCategory> shown = categories();
    // Returns false when the list is empty or the key is already first.
    return !shown.isEmpty() && shown.first().key != key;
}

void PhraseManagerModel::moveCategoryToFront(const QString &key)
{
    if (!canMoveCategoryToFront(key))
        return;
    const QList<QuickPhraseCategory> shown = categories();
    // Placing the key before the current first category makes it first.
    PhraseCategoryOrder::move(key, shown.first().key, shown);
    Q_EMIT changed();
}

void PhraseManagerModel::setNewCategory(const QString &text)
{
    if (text == m_newCategory)
        return;
    m_newCategory = text;
    Q_EMIT changed();
}

QCoro::Task<void> PhraseManagerModel::addCategory()
{
    const QString name = trimBlanks(m_newCategory);
    if (name.isEmpty())
        co_return;
    QPointer<PhraseManagerModel> self(this);
    // The input is cleared only after success, so a failed name stays there for another try.
    QCoro::Task<bool> request = succeeded(API::createPhraseCategory(name), u"添加失败"_s);
    const bool done = co_await std::move(request);
    if (!self || !done)
        co_return;
    setNewCategory({});
    co_await reload();
}

QCoro::Task<void> PhraseManagerModel::renameCategory(QuickPhraseCategory category, QString name)
{
    name = trimBlanks(name);
    // Categories with a negative id are never sent to the server.
    if (name.isEmpty() || category.id < 0)
        co_return;
    QPointer<PhraseManagerModel> self(this);
    QCoro::Task<bool> request = succeeded(API::renamePhraseCategory(category.id, name), u"修改失败"_s);
    const bool done = co_await std::move(request);
    if (!self || !done)
        co_return;
    co_await reload();
}

QCoro::Task<void> PhraseManagerModel::removeCategory(QuickPhraseCategory category)
{
    if (category.id < 0)
        co_return;
    QPointer<PhraseManagerModel> self(this);
    QCoro::Task<bool> request = succeeded(API::deletePhraseCategory(category.id), u"删除失败"_s);
    const bool done = co_await std::move(request);
    if (!self || !done)
        co_return;
    // The server moves the category's phrases to 通用; the reload shows them.
    if (selected() == category.key)
        setSelected(kAllKey);
    co_await reload();
}

// --- phrase list ------------------------------------------------------------

void PhraseManagerModel::beginDrag(qint64 id)
{
    m_draggingId = id;
    // The id order is kept for comparing and for restoring through inOrderOf. The full phrases are
    // kept as the fallback if the save is refused.
    m_dragStartOrder = idsOf(phrases());
    m_dragStartPhrases = phrases();
    Q_EMIT changed();
}

void PhraseManagerModel::liveMove(qint64 targetId)
{
    // This ignores calls made with no drag running and hovering over the dragged phrase itself.
    if (!m_draggingId || *m_draggingId == targetId)
        return;
    const QList<qsizetype> places = visiblePlaces();
    const qsizetype from = placeOf(places, *m_draggingId);
    const qsizetype to = placeOf(places, targetId);
    // A phrase hidden by the filter on either side makes this a no-op.
    if (from < 0 || to < 0)
        return;
    QList<qsizetype> order = places;
    const qsizetype moved = order.takeAt(from);
    // The insert index is the target's position before removal. With visible ids [1,2,3], dragging
    // 1 over 3 gives [2,3,1], and dragging 3 over 1 gives [3,1,2].
    order.insert(to, moved);
    setPhrases(withVisibleOrder(places, order));
}

QCoro::Task<void> PhraseManagerModel::commitDrag()
{
    if (!m_draggingId)
        co_return;
    // The drag state clears before any await, so later liveMove calls are ignored.
    m_draggingId.reset();
    // An unchanged order sends nothing. It only emits changed so the dragged tile is no longer
    // dimmed.
    if (idsOf(phrases()) == m_dragStartOrder) {
        Q_EMIT changed();
        co_return;
    }
    co_await saveOrder(phrases(), m_dragStartPhrases);
}

void PhraseManagerModel::endDrag()
{
    if (!m_draggingId)
        return;
    // Not dropped on the list: nothing stays moved, dimmed or unsent.
    m_draggingId.reset();
    // Phrases that are not among the pre-drag ids follow in their current order.
    setPhrases(inOrderOf(m_dragStartOrder));
}

bool PhraseManagerModel::canMovePhraseToFront(qint64 id) const
{
    const QList<QuickPhrase> shown = visible();
    // "Front" means first among the visible phrases.
    return !shown.isEmpty() && shown.first().id != id;
}

QCoro::Task<void> PhraseManagerModel::movePhrase(qint64 id, std::optional<qint64> before)
{
    // Moving a phrase before itself does nothing.
    if (before && *before == id)
        co_return;
    std::optional<QList<QuickPhrase>> reordered = movedBefore(id, before);
    if (!reordered)
        co_return;
    // The current phrases are the fallback if this save is refused.
    co_await saveOrder(std::move(*reordered), phrases());
}

QCoro::Task<void> PhraseManagerModel::deletePhrase(QuickPhrase phrase)
{
    QPointer<PhraseManagerModel> self(this);
    QCoro::Task<bool> request = succeeded(API::deletePhrase(phrase.id), u"删除失败"_s);
    const bool done = co_await std::move(request);
    if (!self || !done)
        co_return;
    QList<QuickPhrase> rest = phrases();
    // The list is updated locally, dropping every phrase with that id, and a draft open on it
    // closes.
    rest.removeIf([&phrase](const QuickPhrase &p) { return p.id == phrase.id; });
    if (m_draft && m_draft->phraseId == phrase.id)
        m_draft.reset();
    setPhrases(std::move(rest));
}

void PhraseManagerModel::reorderFailed(const QString &message)
{
    // The list is read again from the server; a drag in progress ends there.
    m_draggingId.reset();
    raise(u"保存顺序失败"_s, message);
}

// --- editor -----------------------------------------------------------------

void PhraseManagerModel::newDraft()
{
    // The new sort order follows the highest one. For example, sort orders 3, 8 and 5 give 9, and
    // an empty list gives 1.
    qint64 last = 0;
    for (const QuickPhrase &p : phrases())
        last = std::max(last, p.sortOrder);
    PhraseDraft draft;
    draft.category = selected() == kAllKey ? kGeneral : selected();
    draft.sortOrder = phrases().isEmpty() ? 1 : last + 1;
    m_draft = draft;
    Q_EMIT changed();
}

void PhraseManagerModel::openPhrase(const QuickPhrase &phrase)
{
    m_draft = PhraseDraft{phrase.id, phrase.title, phrase.content, phrase.category, phrase.sortOrder};
    Q_EMIT changed();
}

void PhraseManagerModel::closeDraft()
{
    if (!m_draft)
        return;
    m_draft.reset();
    Q_EMIT changed();
}

void PhraseManagerModel::setDraftTitle(const QString &text)
{
    if (!m_draft || m_draft->title == text)
        return;
    m_draft->title = text;
    Q_EMIT changed();
}

void PhraseManagerModel::setDraftContent(const QString &text)
{
    if (!m_draft || m_draft->content == text)
        return;
    m_draft->content = text;
    Q_EMIT changed();
}

void PhraseManagerModel::setDraftCategory(const QString &key)
{
    if (!m_draft || m_draft->category == key)
        return;
    m_draft->category = key;
    Q_EMIT changed();
}

std::optional<QuickPhrase> PhraseManagerModel::draftPhrase() const
{
    // A new draft, or a phrase deleted meanwhile, gives nothing.
    if (!m_draft || !m_draft->phraseId)
        return std::nullopt;
    for (const QuickPhrase &p : phrases()) {
        if (p.id == *m_draft->phraseId)
            return p;
    }
    return std::nullopt;
}

bool PhraseManagerModel::canSave() const
{
    // The title trims only spaces and tabs, while the content uses QString::trimmed. A content of
    // only line breaks therefore cannot be saved.
    return m_draft && !m_saving && !trimBlanks(m_draft->title).isEmpty() && !m_draft->content.trimmed().isEmpty();
}

QCoro::Task<void> PhraseManagerModel::save()
{
    // m_saving blocks a second submit while one is in flight.
    if (!m_draft || m_saving)
        co_return;
    // A copy is sent, so typing during the request does not change the body. The copy also lets
    // the later comparison detect new edits.
    const PhraseDraft sent = *m_draft;
    QPointer<PhraseManagerModel> self(this);
    m_saving = true;
    Q_EMIT changed();

    QJsonObject body{{u"title"_s, trimBlanks(sent.title)},
                     {u"content"_s, sent.content.trimmed()},
                     {u"category"_s, sent.category},
                     {u"sort_order"_s, sent.sortOrder}};
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request =
            sent.phraseId ? API::updatePhrase(*sent.phraseId, std::move(body)) : API::createPhrase(std::move(body));
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure) {
        // On failure the draft stays open with the text as typed.
        m_saving = false;
        raise(u"保存失败"_s, *failure);
        Q_EMIT changed();
        co_return;
    }
    // The reload comes before m_saving clears, so saving stays disabled until the list is fresh.
    co_await reload();
    if (!self)
        co_return;
    // A new phrase is stored: the editor closes, unless the operator has
    // already moved on to another phrase or typed on (nothing typed is lost).
    if (!sent.phraseId && m_draft == sent)
        m_draft.reset();
    m_saving = false;
    Q_EMIT changed();
}
