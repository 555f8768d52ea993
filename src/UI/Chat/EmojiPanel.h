#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QScrollArea;
class EmojiGrid;

// The composer's emoji picker: a grid of one of five fixed groups, a row of
// group tabs and a delete key. It knows nothing of the text being written:
// a pressed cell reports its emoji through `onPick`, the delete key calls
// `onDelete`. Nothing is remembered between uses; a new panel shows the
// first group.
//
// Keyboard: the grid takes the focus; arrow keys move between cells, Return
// or Space picks the current cell; Tab reaches the group tabs and the
// delete key.
class EmojiPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kGridHeight = 220;
    static constexpr int kColumns = 8;

    struct Group
    {
        QString icon;
        QStringList emoji;
    };

    EmojiPanel(std::function<void(const QString &)> onPick, std::function<void()> onDelete,
               QWidget *parent = nullptr);

    // The five groups, built once.
    static const QList<Group> &groups();
    // Splits a text into emoji: U+FE0F and U+200D stay with the character
    // before them (or start one of their own at the very beginning); every
    // other scalar starts a new emoji.
    static QStringList chars(const QString &text);

    int group() const { return m_group; }
    void setGroup(int index);

    // For tests and keyboard users: the tab of a group and the delete key.
    QAbstractButton *groupButton(int index) const { return m_tabs.value(index); }
    QAbstractButton *deleteButton() const { return m_delete; }
    // Where the cell of the current group's emoji lies, in panel coordinates.
    QRect cellRect(int index) const;
    QWidget *grid() const;

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshTabs();

    std::function<void(const QString &)> m_onPick;
    std::function<void()> m_onDelete;
    int m_group = 0;
    EmojiGrid *m_grid = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QAbstractButton *> m_tabs;
    QAbstractButton *m_delete = nullptr;
};
