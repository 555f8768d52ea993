/*
 * Describes each MacSection case by one row of a fixed table: the raw settings value, the title,
 * the icon names, a blurb, and whether the section belongs under the management hub. Every
 * accessor finds its row by the section's position, so the table must stay in the order of
 * MacSection::Case. fromRaw searches the table from the start. allCases and moreSections build
 * their lists on the first call and return the same ones afterwards.
 */
#include "UI/Pages/MacSection.h"

namespace {

// One section's data as static C strings. raw and the icon names are read as Latin-1; title and
// blurb are read as UTF-8 because they hold Chinese text.
struct Row
{
    const char *raw;
    const char *title;
    const char *icon;
    const char *selectedIcon;
    const char *blurb;
    // True for the sections that moreSections lists and that railSection maps to manage.
    bool isMore;
};

// In the order of MacSection::Case.
const Row kRows[MacSection::kCount] = {
    {"messages", "消息", "message", "message.fill", "", false},
    {"orders", "订单", "doc.text", "doc.text.fill", "", false},
    {"cardKeys", "卡密", "key.horizontal", "key.horizontal.fill", "", false},
    {"items", "商品", "shippingbox", "shippingbox.fill", "", false},
    {"manage", "管理", "square.grid.2x2", "square.grid.2x2.fill", "", false},
    {"accounts", "账号", "person.2", "person.2.fill", "账号设置、扫码登录新账号", true},
    {"cards", "发货卡片", "creditcard", "creditcard", "发货卡券与库存", true},
    {"agents", "AI 客服", "sparkles", "sparkles", "智能体与提示词", true},
    {"aiChannels", "AI 通道", "cpu", "cpu", "模型服务商、接口地址、密钥与默认模型", true},
    {"publish", "发布", "square.and.arrow.up", "square.and.arrow.up", "单品、批量、定时发布", true},
    {"materials", "素材库", "photo.on.rectangle", "photo.on.rectangle", "商品素材与模板", true},
    {"imagePacks", "图片库", "folder", "folder", "按产品分类管理素材图，批量上传", true},
    {"riskLogs", "风控日志", "exclamationmark.shield", "exclamationmark.shield", "登录与验证记录", true},
    {"devices", "设备管理", "laptopcomputer.and.iphone", "laptopcomputer.and.iphone", "查看登录的设备，可远程退出", true},
    {"overview", "统计", "chart.bar", "chart.bar.fill", "按日期、账号统计订单", false},
};

const Row &row(MacSection section)
{
    // position() must lie between 0 and kCount - 1, because it indexes kRows directly.
    return kRows[section.position()];
}

} // namespace

QString MacSection::rawValue() const
{
    return QString::fromLatin1(row(*this).raw);
}

QString MacSection::title() const
{
    return QString::fromUtf8(row(*this).title);
}

QString MacSection::icon() const
{
    return QString::fromLatin1(row(*this).icon);
}

QString MacSection::selectedIcon() const
{
    return QString::fromLatin1(row(*this).selectedIcon);
}

QString MacSection::blurb() const
{
    return QString::fromUtf8(row(*this).blurb);
}

bool MacSection::isMore() const
{
    return row(*this).isMore;
}

std::optional<MacSection> MacSection::fromRaw(const QString &raw)
{
    for (int i = 0; i < kCount; ++i) {
        // An exact, case-sensitive match: "Messages" finds no row, and the function then yields
        // nullopt.
        if (raw == QLatin1String(kRows[i].raw))
            return MacSection(Case(i));
    }
    return std::nullopt;
}

const QList<MacSection> &MacSection::allCases()
{
    // A function-local static, so the lambda runs once and the list is built on the first call
    // only.
    static const QList<MacSection> all = [] {
        QList<MacSection> list;
        for (int i = 0; i < kCount; ++i)
            list.append(MacSection(Case(i)));
        return list;
    }();
    return all;
}

const QList<MacSection> &MacSection::moreSections()
{
    static const QList<MacSection> more = [] {
        QList<MacSection> list;
        // Keeps table order, so with the table above this yields the nine sections from accounts
        // through devices and leaves out overview.
        for (const MacSection &section : allCases()) {
            if (section.isMore())
                list.append(section);
        }
        return list;
    }();
    return more;
}
