/*
 * Each Section is backed by one row of a static table indexed by its case, and every accessor
 * reads a field from that row. fromRaw searches the raw names in order. The two case lists are
 * built once, on first call, and then reused.
 */
#include "UI/Pages/Section.h"

namespace {

// One section's fixed texts: the raw name and icon names are read as Latin-1, the title and blurb
// as UTF-8.
struct Row
{
    const char *raw;
    const char *title;
    const char *icon;
    const char *selectedIcon;
    const char *blurb;
    bool isMore;
};

// In the order of Section::Case.
const Row kRows[Section::kCount] = {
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

const Row &row(Section section)
{
    // position() is the enum's integer value, which indexes kRows directly because the table
    // follows the enum order. Reordering either one shifts every accessor onto the wrong row.
    return kRows[section.position()];
}

} // namespace

QString Section::rawValue() const
{
    return QString::fromLatin1(row(*this).raw);
}

QString Section::title() const
{
    return QString::fromUtf8(row(*this).title);
}

QString Section::icon() const
{
    return QString::fromLatin1(row(*this).icon);
}

QString Section::selectedIcon() const
{
    return QString::fromLatin1(row(*this).selectedIcon);
}

QString Section::blurb() const
{
    return QString::fromUtf8(row(*this).blurb);
}

bool Section::isMore() const
{
    return row(*this).isMore;
}

std::optional<Section> Section::fromRaw(const QString &raw)
{
    for (int i = 0; i < kCount; ++i) {
        // The comparison is exact, so "Messages" or " messages" matches nothing and yields
        // nullopt.
        if (raw == QLatin1String(kRows[i].raw))
            return Section(Case(i));
    }
    return std::nullopt;
}

const QList<Section> &Section::allCases()
{
    // A function-local static filled by an immediately invoked lambda: it is built on the first
    // call, and the same list is returned after that.
    static const QList<Section> all = [] {
        QList<Section> list;
        for (int i = 0; i < kCount; ++i)
            list.append(Section(Case(i)));
        return list;
    }();
    return all;
}

const QList<Section> &Section::moreSections()
{
    static const QList<Section> more = [] {
        QList<Section> list;
        // Filtering allCases keeps declaration order, so the hub list runs from accounts through
        // devices, nine entries; overview is left out.
        for (const Section &section : allCases()) {
            if (section.isMore())
                list.append(section);
        }
        return list;
    }();
    return more;
}
