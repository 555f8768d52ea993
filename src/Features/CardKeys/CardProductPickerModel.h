#pragma once

#include "Features/CardKeys/CardProductPickMode.h"
#include "Models/CardKey.h"
#include "Models/CardKeyOptions.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The product picker's state for one key: the card-key system's products
// (read once), the search, which products may be chosen (and why not), the
// pending choice and the texts of the confirmation bar. It never changes the
// key: the caller sends what was chosen.
class CardProductPickerModel : public QObject
{
    Q_OBJECT

public:
    CardProductPickerModel(const CardKey &card, CardProductPickMode mode, QObject *parent = nullptr);
    ~CardProductPickerModel() override;

    const CardKey &card() const { return m_card; }
    CardProductPickMode mode() const { return m_mode; }

    QCoro::Task<void> load();
    // For tests and benchmarks: products as if loaded.
    void setProducts(const QList<CardKeyProduct> &products);

    const QList<CardKeyProduct> &products() const { return m_products; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }

    const QString &search() const { return m_search; }
    void setSearch(const QString &search);

    // The id of the product set now, and its name ("" for no extra product).
    QString currentId() const;
    QString currentName() const;
    bool isCurrent(const CardKeyProduct &product) const { return product.id == currentId(); }

    // The products the list shows: matching the search (blanks of every kind
    // cut at both ends, any case; name, then id), the current one first.
    QList<CardKeyProduct> visible() const;
    // Why a product cannot be chosen; empty when it can (the current product
    // is never choosable even without a reason).
    QString reason(const CardKeyProduct &product) const;
    bool choosable(const CardKeyProduct &product) const;
    // The clear row ("不设置附加产品"): extra mode on a key with an extra product.
    bool showsClearRow() const;

    // The pending choice: none, "" for the clear choice, or a product id.
    const std::optional<QString> &selected() const { return m_selected; }
    bool isClearChoice() const { return m_selected && m_selected->isEmpty(); }
    // Picks a choosable product (others are ignored) or the clear choice.
    void choose(const CardKeyProduct &product);
    void chooseClear();
    std::optional<CardKeyProduct> selectedProduct() const;

    // The confirmation bar.
    bool hasSummary() const;
    QString summaryTitle() const;
    QString summaryDetail() const;
    QString confirmTitle() const;
    bool canConfirm() const { return m_selected.has_value(); }

    // The tile colour of a product, by its id alone: entry |h| mod 8 of
    // blue, orange, green, purple, pink, teal, indigo, red, where h is the
    // id's scalars folded as h × 31 + v (wrapping).
    static int tileIndex(const QString &id);
    static QColor tileColor(const QString &id);
    // The search text as matched: blanks of every kind (not line breaks) cut.
    static QString query(const QString &search);

Q_SIGNALS:
    void changed();

private:
    CardKey m_card;
    CardProductPickMode m_mode;
    QList<CardKeyProduct> m_products;
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_search;
    std::optional<QString> m_selected;
};
