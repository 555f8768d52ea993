#pragma once

#include "Features/ImagePacks/MultiPickSelection.h"

#include <QList>
#include <QWidget>

#include <functional>

class FormButton;
class FormCheckList;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SheetFrame;

// A sheet for ticking any number of options, each known by an integer id.
// Every tick and untick is written through at once: `onChange` gets the
// whole new list (a tick appends its id, an untick removes it, and ids that
// are no option's stay where they are), so nothing is buffered and the
// changes stand however the sheet closes. Its only button, "完成", closes
// it (so does Esc). 600 × 520, its own chrome: a header with the title and
// "已选 N 个", then the options in a check list 520 wide.
//
// For any list of integer ids with names:
//   MultiPickSheet::present(this, u"卡券"_s, options, ids,
//                           [this](const QList<qint64> &ids) { m_ids = ids; });
class MultiPickSheet : public QWidget
{
    Q_OBJECT

public:
    using Option = MultiPickSelection::Option;
    using OnChange = std::function<void(const QList<qint64> &selected)>;

    static constexpr QSize kSize{600, 520};
    static constexpr int kListWidth = 520;

    MultiPickSheet(const QString &title, const QList<Option> &options, const QList<qint64> &selected,
                   OnChange onChange, QWidget *parent = nullptr);

    // Opens the sheet over `parent`.
    static SheetFrame *present(QWidget *parent, const QString &title, const QList<Option> &options,
                               const QList<qint64> &selected, OnChange onChange);

    // Options that arrived after the sheet opened (a list still loading):
    // the rows follow, the choice stays.
    void setOptions(const QList<Option> &options);

    QString title() const { return m_title; }
    QList<qint64> selected() const { return m_selected; }
    QList<Option> options() const { return m_options; }
    FormCheckList *checkList() const { return m_list; }
    FormButton *doneButton() const { return m_done; }
    QLabel *countLabel() const { return m_count; }
    // "暂无可选项" under the empty check list (null with options).
    QLabel *emptyNote() const { return m_empty; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildList();
    void written(const QSet<QString> &set);
    void applyColors();

    QString m_title;
    QList<Option> m_options;
    QList<qint64> m_selected;
    OnChange m_onChange;
    QWidget *m_header = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_count = nullptr;
    FormButton *m_done = nullptr;
    QScrollArea *m_scroll = nullptr;
    FormCheckList *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QLabel *m_empty = nullptr;
};
