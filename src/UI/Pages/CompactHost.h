#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollBar;

// Holds a section in its two layouts and shows the one its width allows:
// the two-pane screen (list beside detail) while the section's area is at
// least `kTwoPaneWidth` wide, the single-column stack (the list, a record's
// detail pushed as a page) below that. The threshold is this one number for
// every section.
//
// Before it switches, the host hands the move to `carry` (true: to the
// single column), which moves what the two layouts do not already share:
// the list itself or the selection. The scroll offsets of the lists named
// with `keepScroll` go along. Going wide waits while the single column
// holds unsaved edits or work under way (`setHold`).
class CompactHost : public QWidget
{
    Q_OBJECT

public:
    // Narrower than this, a list and its detail no longer fit side by side.
    static constexpr int kTwoPaneWidth = 720;

    using Carry = std::function<void(bool toCompact)>;

    CompactHost(QWidget *wide, QWidget *compact, QWidget *parent = nullptr);
    ~CompactHost() override;

    QWidget *wide() const { return m_wide; }
    QWidget *compact() const { return m_compact; }
    bool isCompact() const { return m_isCompact; }
    void setCarry(Carry carry) { m_carry = std::move(carry); }
    // The wide layout's and the compact layout's scroll bars of one list
    // (each found again at every switch, so a rebuilt list is followed).
    void keepScroll(std::function<QScrollBar *()> wideBar, std::function<QScrollBar *()> compactBar);

    // Whether the single column holds what leaving it would lose (a pushed
    // page with unsaved edits or work under way): while it says so, a
    // widening keeps the single column, and `recheck` (at every change of
    // what it shows) takes the layout the width calls for once it no longer
    // does.
    using Hold = std::function<bool()>;
    void setHold(Hold hold) { m_hold = std::move(hold); }
    void recheck();
    // The host is wide enough for two panes but keeps the single column.
    bool widthHeldBack() const { return m_isCompact && !compactFor(choosingWidth()); }

    // The refresh key (Ctrl+R) of `screen`, declared by the host too, so the
    // window finds it wherever the screen stands; nothing when it has none.
    void forwardRefreshKey(QWidget *screen);

    // The layout for a width, as a resize chooses it.
    static bool compactFor(int width) { return width < kTwoPaneWidth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void compactChanged(bool compact);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void apply(bool compact);
    int choosingWidth() const;

    QPointer<QWidget> m_wide;
    QPointer<QWidget> m_compact;
    Carry m_carry;
    Hold m_hold;
    QList<std::pair<std::function<QScrollBar *()>, std::function<QScrollBar *()>>> m_scrolls;
    bool m_isCompact = false;
    bool m_chosen = false;
};
