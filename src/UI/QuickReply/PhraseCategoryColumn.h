#pragma once

#include "Models/ChatSide.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QWidget>

class PhraseCategoryRow;
class PhraseManagerModel;
class QAbstractButton;
class QLineEdit;
class QMenu;
class QScrollArea;
class QVBoxLayout;

// The phrase manager's first column, 190 wide: "全部" and every category in
// the operator's order with their phrase counts (drag a row onto another to
// place it above that row; the context menu has "移到最前" and, for the
// server's categories, "改名" and "删除分类"), and below them the field and
// button that add a category.
class PhraseCategoryColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 190;

    explicit PhraseCategoryColumn(PhraseManagerModel *model, QWidget *parent = nullptr);

    QList<PhraseCategoryRow *> rows() const { return m_rows; }
    PhraseCategoryRow *row(const QString &key) const;
    QLineEdit *addField() const { return m_addField; }
    QAbstractButton *addButton() const { return m_addButton; }
    // The context menu of a row, as it would open (the caller owns it).
    QMenu *menuFor(PhraseCategoryRow *row);

Q_SIGNALS:
    void renameRequested(const QuickPhraseCategory &category);
    void deleteRequested(const QuickPhraseCategory &category);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void addCategory();
    void runDrag(PhraseCategoryRow *row, const QPoint &hotSpot);

    PhraseManagerModel *m_model;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QList<PhraseCategoryRow *> m_rows;
    QHash<qint64, PhraseCategoryRow *> m_rowsById;
    // Rows no longer shown, kept until a running drag has ended.
    QList<PhraseCategoryRow *> m_retired;
    bool m_dragRunning = false;
    QLineEdit *m_addField;
    QAbstractButton *m_addButton;
};
