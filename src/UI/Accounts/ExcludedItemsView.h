#pragma once

#include "Models/BlockRule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class ExcludedItemsModel;
class FormButton;
class SearchBox;
class TitleBar;
class QLabel;
class QListView;

// "排除商品": the items one delivery-block rule skips, chosen from the
// account's items with a search, in a sheet closed by "完成" (or Escape).
// Every press changes the rule's list at once (selectedChanged); closing the
// sheet in any way keeps what was chosen. Ids chosen earlier whose items are
// gone are listed first, under "已选（商品列表中不存在）", so they can be removed.
class ExcludedItemsView : public QWidget
{
    Q_OBJECT

public:
    ExcludedItemsView(const QString &ruleName, QList<SimpleItem> items, QStringList selected,
                      QWidget *parent = nullptr);

    QString ruleName() const { return m_ruleName; }
    ExcludedItemsModel *model() const { return m_model; }
    TitleBar *titleBar() const { return m_bar; }
    SearchBox *searchBox() const { return m_search; }
    QListView *list() const { return m_list; }
    FormButton *doneButton() const { return m_done; }
    QLabel *emptyLabel() const { return m_empty; }

    QSize sizeHint() const override { return QSize(560, 620); }

Q_SIGNALS:
    void selectedChanged(const QStringList &selected);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeEmpty();
    void finish();

    QString m_ruleName;
    ExcludedItemsModel *m_model;
    TitleBar *m_bar;
    FormButton *m_done;
    SearchBox *m_search;
    QListView *m_list;
    QLabel *m_empty;
};
