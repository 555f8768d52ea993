#pragma once

#include <QObject>

#include <functional>

class FormConfirmBox;
class QWidget;

// What a page holds that leaving it would lose: typing not yet saved, or a
// request under way whose outcome it is to show. The page declares it once
// with a probe that says what it holds now:
//
//   new PageHold(this, [this] { return m_model->busy() ? PageHold::Kind::Busy : PageHold::Kind::None; });
//
// Whoever would take the page away asks first (`of`, `leave`): a stack going
// back, a section switching between its narrow and wide layouts. Edits are
// given up only when the operator says so ("放弃修改"); a page at work stays
// until its work is done (its own back control is off meanwhile).
class PageHold : public QObject
{
    Q_OBJECT

public:
    enum class Kind { None, Edits, Busy };
    using Probe = std::function<Kind()>;

    PageHold(QWidget *page, Probe probe);

    // Busy before Edits before None.
    static Kind from(bool busy, bool edited) { return busy ? Kind::Busy : edited ? Kind::Edits : Kind::None; }

    // What the page holds now; None for a page that declared nothing.
    Kind now() const;
    // What `page`, or any page declared below it, holds now: Busy before
    // Edits before None.
    static Kind of(const QWidget *page);

    // Runs `go` now when nothing on `page` is held; asks "放弃未保存的修改？"
    // over it when edits are ("放弃修改" runs `go`, "继续编辑" stays); does
    // nothing while the page is at work. Returns whether `go` ran now.
    static bool leave(QWidget *page, const std::function<void()> &go);
    // The question `leave` put over `page`, while it is up; null otherwise.
    static FormConfirmBox *question(const QWidget *page);
    // "放弃未保存的修改？" over `over`: "放弃修改" runs `discard`, "继续编辑"
    // keeps the edits. For a place that decides itself when to ask.
    static FormConfirmBox *askToDiscard(QWidget *over, std::function<void()> discard);

private:
    Probe m_probe;
};
