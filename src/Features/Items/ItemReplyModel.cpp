/*
 * Edits one item's default reply on top of AccountSettingsPageModel's loading and saving
 * bookkeeping. load goes through beginLoad and finishLoad with a generation, and save is gated by
 * validate through beginSave. deleteReply keeps its own deleting flag. Both save and delete report
 * success to the callback before checking whether the model still exists; after that they raise a
 * result alert or close the page.
 */
#include "Features/Items/ItemReplyModel.h"

#include "Core/APIError.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

ItemReplyModel::ItemReplyModel(ShopItem item, SavedAction onSaved, QObject *parent)
    : AccountSettingsPageModel(item.id(), true, parent)
    , m_item(std::move(item))
    , m_onSaved(std::move(onSaved))
{
}

void ItemReplyModel::setReply(const API::ItemReply &reply)
{
    // Relies on ItemReply's equality, so setting an identical reply emits nothing.
    if (m_reply == reply)
        return;
    m_reply = reply;
    Q_EMIT changed();
}

QString ItemReplyModel::typeHint(const QString &type)
{
    // An exact match only: "Text" or an empty type gets the api hint.
    if (type == u"text"_s)
        return {};
    if (type == u"image"_s)
        return u"该商品的回复类型是图片，这里只改文字部分；图片请在网页端调整。"_s;
    return u"该商品的回复类型是接口，请在网页端调整接口地址。"_s;
}

std::optional<AccountSettingsPageModel::Alert> ItemReplyModel::validate(const API::ItemReply &reply)
{
    // All four conditions must hold. A disabled reply with empty text passes, and so does an
    // image-typed one.
    if (reply.enabled && reply.content.trimmed().isEmpty() && reply.image.isEmpty() && reply.type == u"text"_s)
        return Alert(u"提示"_s, u"启用时回复内容不能为空"_s);
    return std::nullopt;
}

QCoro::Task<void> ItemReplyModel::load()
{
    // The generation from beginLoad travels with the request to finishLoad, which is given apply
    // to store the reply.
    const int generation = beginLoad();
    QCoro::Task<API::ItemReply> request = API::itemDefaultReply(m_item.cookieId, m_item.itemId);
    const auto apply = [this](API::ItemReply reply) { m_reply = std::move(reply); };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> ItemReplyModel::save()
{
    // beginSave receives the validation result; when it returns false, no request is sent.
    if (!beginSave(validate(m_reply)))
        co_return;
    // The reply is copied, so edits made during the await change neither what is sent nor the
    // enabled flag reported.
    const API::ItemReply sent = m_reply;
    const SavedAction onSaved = m_onSaved;
    const QPointer<ItemReplyModel> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::saveItemDefaultReply(m_item.cookieId, m_item.itemId, sent);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!failure && onSaved)
        onSaved(true, sent.enabled);
    if (!self)
        co_return;
    if (failure)
        raise(u"保存失败"_s, failure->isEmpty() ? u"保存失败"_s : *failure, ResultAlert::Outcome::Failed);
    else
        raise(u"已保存"_s, u"商品默认回复已保存"_s, ResultAlert::Outcome::Saved);
    setSaving(false);
}

QCoro::Task<void> ItemReplyModel::deleteReply()
{
    // Refused while a load runs or a delete is already out; a save in progress does not block it.
    if (isLoading() || m_deleting)
        co_return;
    const SavedAction onSaved = m_onSaved;
    const QPointer<ItemReplyModel> self(this);
    m_deleting = true;
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::deleteItemDefaultReply(m_item.cookieId, m_item.itemId);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // After a delete the item counts as neither configured nor enabled.
    if (!failure && onSaved)
        onSaved(false, false);
    if (!self)
        co_return;
    // The flag is cleared before raising or closing, since a closeRequested receiver may delete
    // the model; nothing after the signal touches members.
    m_deleting = false;
    Q_EMIT changed();
    if (failure)
        raise(u"删除失败"_s, *failure, ResultAlert::Outcome::Failed);
    else
        Q_EMIT closeRequested();
}

#include "moc_ItemReplyModel.cpp"
