/*
 * Lets a page declare, through probe functions, whether leaving it would lose edits or interrupt
 * work. of asks every PageHold under a page and ranks Busy above Edits above None. leave runs the
 * navigation at once when nothing holds and refuses it while busy. For edits it opens one discard
 * question, which runs the navigation only after the operator confirms and only if the page still
 * exists.
 */
#include "UI/Pages/PageHold.h"

#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormConfirmBox.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The name of the question over a page, so a second Esc does not stack another.
constexpr char kPageHoldQuestion[] = "pageHoldQuestion";

} // namespace

PageHold::PageHold(QWidget *page, Probe probe)
    : QObject(page)
    , m_probe(std::move(probe))
{
    // The fixed object name is what of searches for among the page's descendants.
    setObjectName(u"PageHold"_s);
}

PageHold::Kind PageHold::now() const
{
    // A hold with no probe counts as holding nothing.
    return m_probe ? m_probe() : Kind::None;
}

PageHold::Kind PageHold::of(const QWidget *page)
{
    if (!page)
        return Kind::None;
    Kind held = Kind::None;
    for (const PageHold *hold : page->findChildren<PageHold *>(u"PageHold"_s)) {
        const Kind kind = hold->now();
        // Busy wins at once, so the remaining holds are not asked.
        if (kind == Kind::Busy)
            return kind;
        if (kind == Kind::Edits)
            held = kind;
    }
    return held;
}

FormConfirmBox *PageHold::question(const QWidget *page)
{
    if (!page)
        return nullptr;
    // One that was answered may wait for its deletion; it is no longer up.
    for (FormConfirmBox *box :
         page->findChildren<FormConfirmBox *>(QLatin1String(kPageHoldQuestion), Qt::FindDirectChildrenOnly)) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

bool PageHold::leave(QWidget *page, const std::function<void()> &go)
{
    switch (of(page)) {
    case Kind::None:
        go();
        return true;
    case Kind::Busy:
        return false;
    case Kind::Edits:
        break;
    }
    // A question already up means the request is a repeat; it is dropped rather than stacked.
    if (question(page))
        return false;
    // The guard skips go when the page has been destroyed by the time the operator confirms.
    const QPointer<QWidget> guard(page);
    FormConfirmBox *box = askToDiscard(page, [guard, go] {
        if (guard)
            go();
    });
    box->setObjectName(QLatin1String(kPageHoldQuestion));
    return false;
}

FormConfirmBox *PageHold::askToDiscard(QWidget *over, std::function<void()> discard)
{
    FormConfirmBox *box = ConfirmDialog::ask(over, u"放弃未保存的修改？"_s, QString(), u"放弃修改"_s, true, std::move(discard));
    // The cancel button is relabelled to keep editing. If ConfirmDialog returns none, the box
    // keeps its own label.
    if (QAbstractButton *keep = ConfirmDialog::cancelButton(box))
        keep->setText(u"继续编辑"_s);
    return box;
}

#include "moc_PageHold.cpp"
