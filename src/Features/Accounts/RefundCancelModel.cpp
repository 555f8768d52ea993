/*
 * Edits one account's refund-cancel settings on top of AccountSettingsPageModel: a switch, a
 * request address and a time-out kept as typed text. The switch and the address constrain each
 * other both ways: the switch will not turn on while the address is blank, and a blank address
 * turns it off. load() fills the fields through the base class's load generation, and save()
 * checks the fields before handing one request to the base class's save handling.
 */
#include "Features/Accounts/RefundCancelModel.h"

#include "Core/APIError.h"
#include "Core/Services/AccountSettingsServices.h"
#include "Features/Accounts/SettingsText.h"
#include "Models/Lenient.h"
#include "Models/Blanks.h"


using namespace Qt::StringLiterals;

RefundCancelModel::RefundCancelModel(QString accountId, QObject *parent)
    : AccountSettingsPageModel(std::move(accountId), true, parent)
{
}

bool RefundCancelModel::setEnabled(bool on)
{
    // Only an off-to-on change is checked; switching off, or setting on while already on, passes
    // even with a blank address.
    if (on && !m_enabled && Blanks::trimmed(m_url).isEmpty()) {
        raise(u"提示"_s, u"请先填写请求 URL，再开启"_s);
        return false;
    }
    if (m_enabled != on) {
        m_enabled = on;
        Q_EMIT changed();
    }
    return true;
}

void RefundCancelModel::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    // The switch is cleared without its own emit; the single changed() below covers both fields.
    if (Blanks::trimmed(url).isEmpty())
        m_enabled = false;
    Q_EMIT changed();
}

void RefundCancelModel::setTimeout(const QString &timeout)
{
    if (m_timeout == timeout)
        return;
    m_timeout = timeout;
    Q_EMIT changed();
}

std::optional<qint64> RefundCancelModel::parseTimeout(const QString &text)
{
    const std::optional<qint64> seconds = Lenient::parseStrictInt(text);
    // Zero, negative numbers and text parseStrictInt rejects all give none: "60" gives 60, "0"
    // gives none.
    if (!seconds || *seconds < 1)
        return std::nullopt;
    return seconds;
}

QCoro::Task<void> RefundCancelModel::load()
{
    const int generation = beginLoad();
    QCoro::Task<API::RefundCancelConfig> request = API::refundCancel(accountId());
    const auto apply = [this](API::RefundCancelConfig cfg) {
        // The switch is written before setUrl so that a blank loaded address can still turn it
        // off; in the other order a stored true would survive a blank address.
        m_enabled = cfg.enabled;
        // Through the setter: an address that loads blank turns the switch off.
        setUrl(cfg.url);
        m_timeout = QString::number(cfg.timeout);
    };
    co_await finishLoad(generation, std::move(request), apply);
}

QCoro::Task<void> RefundCancelModel::save()
{
    const QString url = Blanks::trimmed(m_url);
    const std::optional<qint64> timeout = parseTimeout(m_timeout);
    std::optional<Alert> refusal;
    // The first failing rule wins; the time-out is checked even with the switch off, so a disabled
    // setting still needs a valid time-out.
    if (m_enabled && url.isEmpty())
        refusal = Alert(u"提示"_s, u"开启时请求 URL 不能为空"_s);
    else if (m_enabled && !SettingsText::isWebAddress(url))
        refusal = Alert(u"提示"_s, u"请求 URL 必须以 http:// 或 https:// 开头"_s);
    else if (!timeout)
        refusal = Alert(u"提示"_s, u"超时时间请输入大于 0 的秒数"_s);
    if (!beginSave(refusal))
        co_return;
    const QString id = accountId();
    // The trimmed address and the switch as it is now are what gets sent, not the address as
    // typed.
    const bool enabled = m_enabled;
    QCoro::Task<void> request = API::saveRefundCancel(id, enabled, url, *timeout);
    co_await finishSave(std::move(request), u"退款订单注销配置已保存"_s);
}
