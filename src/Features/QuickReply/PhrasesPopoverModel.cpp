/*
 * Implements the phrase picker's footer texts, its "phrase:" drag payload and the drop-to-move
 * path on top of PhraseListModel. A drop reads the payload and starts move, which builds the new
 * order with movedBefore and hands it to saveOrder together with the current phrases. The
 * reorderSaved and reorderFailed overrides clear or set m_error, which hintText shows in place of
 * the usual hint.
 */
#include "Features/QuickReply/PhrasesPopoverModel.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kPayloadPrefix = u"phrase:"_s;

} // namespace

PhrasesPopoverModel::PhrasesPopoverModel(QObject *parent)
    : PhraseListModel(parent)
{
}

PhrasesPopoverModel::~PhrasesPopoverModel() = default;

QCoro::Task<void> PhrasesPopoverModel::load() { return loadLists(); }

QString PhrasesPopoverModel::hintText() const
{
    // A failed reorder replaces the hint until the next accepted reorder clears it.
    if (m_error)
        return *m_error;
    return searching() ? u"点击填入输入框"_s : u"点击填入输入框 · 拖动可调整顺序"_s;
}

QString PhrasesPopoverModel::countText() const { return u"共 %1 条"_s.arg(visible().size()); }

QString PhrasesPopoverModel::emptyText() const
{
    if (loading() || !visible().isEmpty())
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
    // Example: "phrase:42" gives 42; "phrase:" and "phrase:4x" give nothing because the conversion
    // is not ok.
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
    // The move's task is not awaited, so drop returns true at once. While searching the move
    // returns without changing anything, but the drop still counts as accepted.
    move(*dragged, targetId);
    return true;
}

QCoro::Task<void> PhrasesPopoverModel::move(qint64 draggedId, std::optional<qint64> before)
{
    if (searching() || (before && *before == draggedId))
        co_return;
    // An empty result means there is no new order, so nothing is queued.
    std::optional<QList<QuickPhrase>> reordered = movedBefore(draggedId, before);
    if (!reordered)
        co_return;
    co_await saveOrder(std::move(*reordered), phrases());
}

void PhrasesPopoverModel::reorderSaved() { m_error.reset(); }

// The server's message follows a fixed prefix, so the footer names both the failed action and its
// reason.
void PhrasesPopoverModel::reorderFailed(const QString &message) { m_error = u"保存顺序失败："_s + message; }
