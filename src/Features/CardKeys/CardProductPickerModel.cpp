/*
 * Holds the product picker's state for one key and one mode. load() or setProducts() fills the
 * product list, setSearch() narrows visible(), and reason() and choosable() decide whether
 * choose() takes a product. The pending choice lives in m_selected, and the summary and confirm
 * texts are derived from it on each read. Each state change emits changed() so a view re-reads
 * everything. The key is a copy taken at construction, and choosing records only an id.
 */
#include "Features/CardKeys/CardProductPickerModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Models/NamedColor.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Vertical tab, form feed, next line and the line and paragraph separators count as breaks, along
// with LF and CR.
bool pickerIsLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A blank here is any Unicode space except a line break, so a leading newline survives trimming
// and stays part of the query.
bool pickerIsCutBlank(char32_t c)
{
    return QChar::isSpace(c) && !pickerIsLineBreak(c);
}

} // namespace

CardProductPickerModel::CardProductPickerModel(const CardKey &card, CardProductPickMode mode, QObject *parent)
    : QObject(parent)
    , m_card(card)
    , m_mode(mode)
{
}

CardProductPickerModel::~CardProductPickerModel() = default;

QCoro::Task<void> CardProductPickerModel::load()
{
    // The model may be destroyed while the request is out, and the guard turns that case into a
    // silent return instead of touching freed members.
    QPointer<CardProductPickerModel> self(this);
    std::optional<CardKeyOptions> options;
    QString failure;
    // Only APIError is caught; on that failure the product list keeps what it held and the message
    // goes to m_error.
    try {
        QCoro::Task<CardKeyOptions> request = CardKeyAPI::options();
        options = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (options)
        m_products = options->products;
    else
        m_error = failure;
    // Loading ends on success and failure alike, so a view can stop its spinner and show either
    // the list or the error.
    m_loading = false;
    Q_EMIT changed();
}

void CardProductPickerModel::setProducts(const QList<CardKeyProduct> &products)
{
    m_products = products;
    m_loading = false;
    Q_EMIT changed();
}

void CardProductPickerModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT changed();
}

QString CardProductPickerModel::currentId() const
{
    return m_mode == CardProductPickMode::main ? m_card.productId : m_card.extraProductId;
}

QString CardProductPickerModel::currentName() const
{
    if (m_mode == CardProductPickMode::main)
        return m_card.productName.isEmpty() ? m_card.productId : m_card.productName;
    // In extra mode, no extra product gives an empty name rather than a bare id.
    if (m_card.extraProductId.isEmpty())
        return {};
    return m_card.extraProductName.isEmpty() ? m_card.extraProductId : m_card.extraProductName;
}

QString CardProductPickerModel::query(const QString &search)
{
    // Trimming works on whole code points, so a blank outside the BMP is never split in half. For
    // example, " \tAbC " becomes "abc".
    const QList<uint> scalars = search.toUcs4();
    qsizetype start = 0;
    qsizetype end = scalars.size();
    while (start < end && pickerIsCutBlank(scalars.at(start)))
        ++start;
    while (end > start && pickerIsCutBlank(scalars.at(end - 1)))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(scalars.constData() + start), end - start).toLower();
}

QList<CardKeyProduct> CardProductPickerModel::visible() const
{
    const QString q = query(m_search);
    const QString current = currentId();
    QList<CardKeyProduct> head;
    QList<CardKeyProduct> rest;
    // A product passes when the query is empty or is found in its lowercased name or id. Input
    // order is kept inside each group. For example, with [A, B, C], current B and an empty query,
    // the result is [B, A, C].
    for (const CardKeyProduct &p : m_products) {
        if (!q.isEmpty() && !p.name.toLower().contains(q) && !p.id.toLower().contains(q))
            continue;
        (p.id == current ? head : rest).append(p);
    }
    return head + rest;
}

QString CardProductPickerModel::reason(const CardKeyProduct &product) const
{
    // In extra mode a bundle is always refused, and so is the key's bound product, which cannot
    // also be its extra.
    if (m_mode == CardProductPickMode::extra) {
        if (product.bundle)
            return u"附加产品不能是组合产品"_s;
        if (product.id == m_card.productId)
            return u"已是绑定产品"_s;
        return {};
    }
    // In main mode a bundle is refused only on a key that was redeemed (non-empty redeemedAt) or
    // has a product pending; any other product has no reason.
    if (product.bundle && (!m_card.redeemedAt.isEmpty() || m_card.productPending))
        return u"组合产品，已兑换或待选择的卡密不能绑定"_s;
    return {};
}

bool CardProductPickerModel::choosable(const CardKeyProduct &product) const
{
    // A product with no reason is still refused when it is the one already set, so choosing it
    // cannot become a no-op change.
    return reason(product).isEmpty() && !isCurrent(product);
}

bool CardProductPickerModel::showsClearRow() const
{
    return m_mode == CardProductPickMode::extra && !m_card.extraProductId.isEmpty();
}

void CardProductPickerModel::choose(const CardKeyProduct &product)
{
    if (!choosable(product))
        return;
    m_selected = product.id;
    Q_EMIT changed();
}

void CardProductPickerModel::chooseClear()
{
    // The clear choice is taken only where the clear row is shown, that is, in extra mode on a key
    // that has an extra product to clear.
    if (!showsClearRow())
        return;
    // An empty string, unlike nullopt, marks the clear choice, which isClearChoice() tests.
    m_selected = QString();
    Q_EMIT changed();
}

std::optional<CardKeyProduct> CardProductPickerModel::selectedProduct() const
{
    if (!m_selected)
        return std::nullopt;
    // The id is looked up in the current product list, so a selected id that is not in the list
    // yields no product and no summary.
    for (const CardKeyProduct &p : m_products) {
        if (p.id == *m_selected)
            return p;
    }
    return std::nullopt;
}

bool CardProductPickerModel::hasSummary() const
{
    // Both the clear choice and a found product give a bar, while a bare id missing from the list
    // does not.
    return isClearChoice() || selectedProduct().has_value();
}

QString CardProductPickerModel::summaryTitle() const
{
    if (isClearChoice())
        return u"清除附加产品"_s;
    const std::optional<CardKeyProduct> product = selectedProduct();
    if (!product)
        return {};
    if (m_mode == CardProductPickMode::extra)
        return u"设「"_s + product->name + u"」为附加产品"_s;
    return u"绑定到「"_s + product->name + u"」"_s;
}

QString CardProductPickerModel::summaryDetail() const
{
    if (isClearChoice())
        return u"清除后买家在教程页不再有切换入口。"_s;
    if (!selectedProduct())
        return {};
    if (m_mode == CardProductPickMode::extra)
        return u"买家可以在教程页在主产品和附加产品之间切换，只能切换一次。"_s;
    return u"切换后，教程内容和表单项按新产品显示；买家已填的表单值会保留，新产品里对不上的项需要重新填写。"_s;
}

QString CardProductPickerModel::confirmTitle() const
{
    if (isClearChoice())
        return u"确认清除"_s;
    return m_mode == CardProductPickMode::extra ? u"确认设置"_s : u"确认绑定"_s;
}

int CardProductPickerModel::tileIndex(const QString &id)
{
    // Unsigned arithmetic wraps by definition; the magnitude of the signed
    // reading is taken in unsigned form, so even -2^63 has one (2^63).
    quint64 h = 0;
    // The fold is taken modulo 2^64 by unsigned wrap-around. For example, id "a" gives h = 97, and
    // 97 % 8 = 1 selects orange.
    for (const uint v : id.toUcs4())
        h = h * 31u + v;
    const bool negative = (h >> 63) != 0;
    // When the top bit is set, h is read as a negative signed value, and 0 - h (mod 2^64) is its
    // magnitude.
    const quint64 magnitude = negative ? quint64(0) - h : h;
    return int(magnitude % 8u);
}

QColor CardProductPickerModel::tileColor(const QString &id)
{
    switch (tileIndex(id)) {
    case 0: return NamedColor::blue();
    case 1: return NamedColor::orange();
    case 2: return NamedColor::green();
    case 3: return NamedColor::purple();
    case 4: return NamedColor::pink();
    case 5: return NamedColor::teal();
    case 6: return NamedColor::indigo();
    // Index 7 is the only value left, because magnitude % 8 lies in 0 to 7.
    default: return NamedColor::red();
    }
}
