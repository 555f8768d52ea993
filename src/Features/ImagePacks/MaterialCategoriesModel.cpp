/*
 * Holds the category list for the manager and runs its load, delete and post-save reload against
 * the category services, reporting through `changed` and `alertRaised`. `load` fills the list and
 * the uncategorized count. `remove` and `saved` both end by awaiting `load` and then the caller's
 * `onChanged`. That callback is copied into a local before the first wait, so it still runs after
 * the model is destroyed. The text helpers are pure functions of a category or of the loaded list.
 */
#include "Features/ImagePacks/MaterialCategoriesModel.h"

#include "Core/APIError.h"
#include "Core/Services/MaterialCategoryServices.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

MaterialCategoriesModel::MaterialCategoriesModel(OnChanged onChanged, QObject *parent)
    : QObject(parent)
    , m_onChanged(std::move(onChanged))
{
}

// A failed request leaves the previous list and count untouched and only raises an alert. Either
// way the loading flag drops and `changed` fires, so the view leaves its first loading state even
// on failure.
QCoro::Task<void> MaterialCategoriesModel::load()
{
    QPointer<MaterialCategoriesModel> self(this);
    std::optional<API::MaterialCategoryList> answer;
    QString failure;
    try {
        QCoro::Task<API::MaterialCategoryList> request = API::materialCategories();
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (answer) {
        m_list = answer->list;
        m_uncategorized = answer->uncategorized;
    } else {
        Q_EMIT alertRaised(ResultAlert(u"加载失败"_s, failure, ResultAlert::Outcome::Failed));
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<void> MaterialCategoriesModel::saved()
{
    QPointer<MaterialCategoriesModel> self(this);
    // Copied before the wait: once the model is destroyed the member is gone, but the local copy
    // still lets the caller's lists refresh.
    const OnChanged onChanged = m_onChanged;
    QCoro::Task<void> reload = load();
    co_await std::move(reload);
    // The save stands on the server: the caller's lists follow even when
    // the manager was closed meanwhile.
    if (onChanged) {
        QCoro::Task<void> after = onChanged();
        co_await std::move(after);
    }
}

QCoro::Task<void> MaterialCategoriesModel::remove(MaterialCategory category, std::optional<qint64> moveTo)
{
    QPointer<MaterialCategoriesModel> self(this);
    const OnChanged onChanged = m_onChanged;
    try {
        QCoro::Task<void> request = API::deleteMaterialCategory(category.id, moveTo);
        co_await std::move(request);
    } catch (const APIError &e) {
        if (self)
            Q_EMIT alertRaised(ResultAlert(u"删除失败"_s, e.message, ResultAlert::Outcome::Failed));
        // A failed delete skips both the reload and `onChanged`, since nothing changed on the
        // server.
        co_return;
    }
    if (self) {
        QCoro::Task<void> reload = load();
        co_await std::move(reload);
    }
    // The category is gone on the server: the caller's lists follow even
    // when the manager was closed meanwhile.
    if (onChanged) {
        QCoro::Task<void> after = onChanged();
        co_await std::move(after);
    }
}

QString MaterialCategoriesModel::warningText() const
{
    // A count of zero, or any smaller one, gives an empty string, which hides the warning.
    if (m_uncategorized < 1)
        return {};
    return u"还有 "_s + QString::number(m_uncategorized) + u" 条素材没有分类，在素材列表里多选后可批量归入分类"_s;
}

QString MaterialCategoriesModel::countsLine(const MaterialCategory &category)
{
    return QString::number(category.materialCount) + u" 条素材 · 图片库文件夹 "_s
           + QString::number(category.imagePackIds.size()) + u" · 智能体 "_s
           + QString::number(category.agentIds.size()) + u" · 卡券 "_s + QString::number(category.cardIds.size());
}

QString MaterialCategoriesModel::emptyText()
{
    return u"还没有分类\n点右上角「＋」新建，比如「教育优惠」"_s;
}

QString MaterialCategoriesModel::footerText()
{
    return u"分类统一关联图片库文件夹、智能体、卡券：发布素材时从分类的文件夹里轮询取图，发布成功后自动关联分类的智能体和卡券。"_s;
}

QString MaterialCategoriesModel::deleteTitle(const MaterialCategory &category)
{
    return u"删除分类「"_s + category.name + u"」"_s;
}

QString MaterialCategoriesModel::deleteMessage(const MaterialCategory &category)
{
    if (category.materialCount < 1)
        return u"分类下没有素材。"_s;
    return u"分类下有 "_s + QString::number(category.materialCount) + u" 条素材，请选择它们改归到哪个分类。"_s;
}

QList<MaterialCategoriesModel::DeleteChoice>
MaterialCategoriesModel::deleteChoices(const MaterialCategory &category) const
{
    QList<DeleteChoice> out;
    if (category.materialCount < 1) {
        out.append({u"删除"_s, std::nullopt, true});
        return out;
    }
    // Example: with the list A, B, C, deleting B with 4 materials gives two non-destructive
    // choices, A then C. A list holding only B gives none.
    for (const MaterialCategory &other : m_list) {
        if (other.id != category.id)
            out.append({u"素材改归到「"_s + other.name + u"」再删除"_s, other.id, false});
    }
    return out;
}
