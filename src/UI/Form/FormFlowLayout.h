#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Places its items left to right at their ideal sizes and starts a new line
// when the next item does not fit. Lines are filled greedily in order, items
// of a line are top-aligned, lines are left-aligned and never justified; the
// first item of a line always stays on it, even when wider than the limit.
class FormFlowLayout : public QLayout
{
    Q_OBJECT

public:
    FormFlowLayout(qreal spacing, qreal lineSpacing, QWidget *parent = nullptr);
    ~FormFlowLayout() override;

    qreal itemSpacing() const { return m_spacing; }
    qreal lineSpacing() const { return m_lineSpacing; }

    // The size the items need for a proposed width (none: no limit).
    static QSizeF measure(const QList<QSizeF> &sizes, std::optional<qreal> proposedWidth, qreal spacing,
                          qreal lineSpacing);
    // The frame of each item inside `bounds`.
    static QList<QRectF> place(const QList<QSizeF> &sizes, const QRectF &bounds, qreal spacing, qreal lineSpacing);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QSizeF> itemSizes() const;
    QList<QLayoutItem *> visibleItems() const;

    QList<QLayoutItem *> m_items;
    qreal m_spacing;
    qreal m_lineSpacing;
};
