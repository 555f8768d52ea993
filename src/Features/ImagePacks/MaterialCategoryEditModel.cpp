/*
 * Backs the editor of one material category. It copies the category into an editable form, fetches
 * the folders, agents and enabled cards to pick from, turns picked ids into link texts and picker
 * options, and sends the form as one JSON body. `loadAll` fills the form and the choice lists,
 * emitting `changed` after each step. `summaryText` and `options` read those lists through the
 * `Pick` switch, and `save` posts `body()` and then awaits `onSaved`. Fetch failures for the
 * choices become empty or partial lists, while a save failure is kept in `error()`.
 */
#include "Features/ImagePacks/MaterialCategoryEditModel.h"

#include "Core/APIError.h"
#include "Core/Services/AgentServices.h"
#include "Core/Services/CardServices.h"
#include "Core/Services/ImagePackServices.h"
#include "Core/Services/MaterialCategoryServices.h"
#include "Models/Blanks.h"

#include <QJsonArray>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Keeps the ids in list order, duplicates included, exactly as they are sent.
QJsonArray categoryEditIdArray(const QList<qint64> &ids)
{
    QJsonArray out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

// The folders of the library; none when they cannot be had.
QCoro::Task<QList<ImagePack>> categoryEditPacks()
{
    // An API error becomes an empty list, so the picker shows no folders instead of failing the
    // whole load.
    try {
        QCoro::Task<QList<ImagePack>> request = API::imagePacks();
        co_return co_await std::move(request);
    } catch (const APIError &) {
        co_return QList<ImagePack>();
    }
}

// The first agents; none when they cannot be had.
QCoro::Task<QList<Agent>> categoryEditAgents()
{
    try {
        QCoro::Task<QList<Agent>> request = API::agents(QString());
        co_return co_await std::move(request);
    } catch (const APIError &) {
        co_return QList<Agent>();
    }
}

} // namespace

MaterialCategoryEditModel::MaterialCategoryEditModel(std::optional<MaterialCategory> category, OnSaved onSaved,
                                                     QObject *parent)
    : QObject(parent)
    , m_category(std::move(category))
    , m_onSaved(std::move(onSaved))
{
}

QString MaterialCategoryEditModel::title() const
{
    return m_category ? u"编辑分类"_s : u"新建分类"_s;
}

QList<qint64> MaterialCategoryEditModel::ids(Pick pick) const
{
    switch (pick) {
    case Pick::Packs:
        return m_packIds;
    case Pick::Agents:
        return m_agentIds;
    case Pick::Cards:
        return m_cardIds;
    }
    return {};
}

void MaterialCategoryEditModel::setIds(Pick pick, const QList<qint64> &ids)
{
    switch (pick) {
    case Pick::Packs:
        m_packIds = ids;
        break;
    case Pick::Agents:
        m_agentIds = ids;
        break;
    case Pick::Cards:
        m_cardIds = ids;
        break;
    }
    // Only the link lists signal a change here; `setName` and `setDesc` emit nothing, so typing in
    // the text fields never redraws the rows.
    Q_EMIT changed();
}

QString MaterialCategoryEditModel::pickTitle(Pick pick)
{
    switch (pick) {
    case Pick::Packs:
        return u"图片库文件夹"_s;
    case Pick::Agents:
        return u"智能体"_s;
    case Pick::Cards:
        return u"卡券"_s;
    }
    return {};
}

QString MaterialCategoryEditModel::cardTypeLabel(const QString &type)
{
    if (type == u"text"_s)
        return u"固定文字"_s;
    if (type == u"data"_s)
        return u"批量数据"_s;
    if (type == u"api"_s)
        return u"API 接口"_s;
    if (type == u"image"_s)
        return u"图片"_s;
    // An unknown type passes through unchanged, so "video" is shown as "video".
    return type;
}

QHash<qint64, QString> MaterialCategoryEditModel::names(Pick pick) const
{
    // A list holding an id twice names it after its first entry.
    QHash<qint64, QString> out;
    switch (pick) {
    case Pick::Packs:
        // Example: the packs (3, "A") and (3, "B") give 3 → "A", because the second insert writes
        // back the value already stored.
        for (const ImagePack &p : m_packs)
            out.insert(p.id, out.value(p.id, p.name));
        break;
    case Pick::Agents:
        for (const Agent &a : m_agents)
            out.insert(a.id, out.value(a.id, a.name));
        break;
    case Pick::Cards:
        for (const Card &c : m_cards)
            out.insert(c.id, out.value(c.id, c.name));
        break;
    }
    return out;
}

QString MaterialCategoryEditModel::summaryText(Pick pick) const
{
    return summary(ids(pick), names(pick), u"未关联，点击选择"_s);
}

QList<MultiPickSelection::Option> MaterialCategoryEditModel::options(Pick pick) const
{
    QList<MultiPickSelection::Option> out;
    switch (pick) {
    case Pick::Packs:
        for (const ImagePack &p : m_packs)
            out.append({p.id, p.name, QString::number(p.imageCount) + u" 张"_s});
        break;
    case Pick::Agents:
        for (const Agent &a : m_agents)
            out.append({a.id, a.name, a.description});
        break;
    case Pick::Cards:
        for (const Card &c : m_cards)
            out.append({c.id, c.name, cardTypeLabel(c.type)});
        break;
    }
    return out;
}

QString MaterialCategoryEditModel::summary(const QList<qint64> &ids, const QHash<qint64, QString> &names,
                                           const QString &empty)
{
    if (ids.isEmpty())
        return empty;
    QStringList known;
    for (qint64 id : ids) {
        const auto it = names.constFind(id);
        if (it != names.cend())
            known.append(*it);
    }
    // The count includes ids with no known name. Example: ids 5, 7, 9, 11, 12 where only 12 is
    // unknown give "已选 5 个：" with the names of 5, 7 and 9, then " 等" because four names were
    // known. When no name is known, the colon part is left out.
    QString out = u"已选 "_s + QString::number(ids.size()) + u" 个"_s;
    if (!known.isEmpty()) {
        out += u"："_s + known.mid(0, 3).join(u"、"_s);
        if (known.size() > 3)
            out += u" 等"_s;
    }
    return out;
}

QCoro::Task<void> MaterialCategoryEditModel::loadAll()
{
    QPointer<MaterialCategoryEditModel> self(this);
    // The form is copied from the category only on the first call, so a later reload keeps the
    // user's edits. A new category starts blank.
    if (!m_loaded && m_category) {
        m_name = m_category->name;
        m_desc = m_category->description;
        m_packIds = m_category->imagePackIds;
        m_agentIds = m_category->agentIds;
        m_cardIds = m_category->cardIds;
    }
    m_loaded = true;
    Q_EMIT changed();

    // Folders and agents at the same time.
    QCoro::Task<QList<ImagePack>> packsTask = categoryEditPacks();
    QCoro::Task<QList<Agent>> agentsTask = categoryEditAgents();
    QList<ImagePack> packs = co_await std::move(packsTask);
    if (!self)
        co_return;
    m_packs = std::move(packs);
    Q_EMIT changed();
    QList<Agent> agents = co_await std::move(agentsTask);
    if (!self)
        co_return;
    m_agents = std::move(agents);
    Q_EMIT changed();

    // The enabled cards, page by page.
    QList<Card> cards;
    // Each page drops disabled cards. Paging stops at page `kCardPages` or at the server's
    // `totalPages`: with totalPages 3, pages 1 to 3 are read, and with totalPages 0 only page 1 is
    // read.
    for (int page = 1;; ++page) {
        API::CardPage answer;
        try {
            QCoro::Task<API::CardPage> request = API::cards(page, QString(), QString(), kCardPageSize);
            answer = co_await std::move(request);
        } catch (const APIError &) {
            if (!self)
                co_return;
            // A failed page ends the loop but keeps the enabled cards from the pages already read.
            break;
        }
        if (!self)
            co_return;
        for (const Card &card : std::as_const(answer.items)) {
            if (card.enabled)
                cards.append(card);
        }
        if (page >= kCardPages || page >= answer.totalPages)
            break;
    }
    m_cards = std::move(cards);
    Q_EMIT changed();
}

QJsonObject MaterialCategoryEditModel::body() const
{
    // Only the name is trimmed; the description goes out as typed.
    return QJsonObject{{"name", Blanks::trimmed(m_name)},
                       {"description", m_desc},
                       {"image_pack_ids", categoryEditIdArray(m_packIds)},
                       {"agent_ids", categoryEditIdArray(m_agentIds)},
                       {"card_ids", categoryEditIdArray(m_cardIds)}};
}

QCoro::Task<bool> MaterialCategoryEditModel::save()
{
    QPointer<MaterialCategoryEditModel> self(this);
    // A second save while one is running returns false at once, without sending anything.
    if (m_saving)
        co_return false;
    m_saving = true;
    Q_EMIT changed();
    const OnSaved onSaved = m_onSaved;
    // A new category has no id, so the save carries none; an existing category passes its own id.
    const std::optional<qint64> id = m_category ? std::optional<qint64>(m_category->id) : std::nullopt;
    try {
        QCoro::Task<void> request = API::saveMaterialCategory(id, body());
        co_await std::move(request);
    } catch (const APIError &e) {
        if (!self)
            co_return false;
        m_error = e.message;
        m_saving = false;
        Q_EMIT changed();
        co_return false;
    }
    // Saved: the presenter's lists follow, even when this editor closed
    // meanwhile.
    if (onSaved) {
        // `m_saving` stays true across this wait, so the save stays busy until the caller's lists
        // have reloaded.
        QCoro::Task<void> after = onSaved();
        co_await std::move(after);
    }
    // A destroyed editor still reports true, because the category was saved.
    if (!self)
        co_return true;
    m_saving = false;
    Q_EMIT changed();
    co_return true;
}
