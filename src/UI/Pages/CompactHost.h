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
// with `keepScroll` go along.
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
    QList<std::pair<std::function<QScrollBar *()>, std::function<QScrollBar *()>>> m_scrolls;
    bool m_isCompact = false;
    bool m_chosen = false;
};
