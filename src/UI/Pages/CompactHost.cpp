#include "UI/Pages/CompactHost.h"

#include "UI/Pages/PageRefreshKey.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

CompactHost::CompactHost(QWidget *wide, QWidget *compact, QWidget *parent)
    : QWidget(parent)
    , m_wide(wide)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("CompactHost"));
    wide->setParent(this);
    compact->setParent(this);
    compact->hide();
}

CompactHost::~CompactHost()
{
    // The compact layout borrows from the wide one (its view model, its
    // list); it goes first.
    delete m_compact.data();
    delete m_wide.data();
}

void CompactHost::forwardRefreshKey(QWidget *screen)
{
    QPointer<PageRefreshKey> key = PageRefreshKey::of(screen);
    if (!key)
        return;
    new PageRefreshKey(this, [key] {
        if (key)
            key->trigger();
    });
}

void CompactHost::keepScroll(std::function<QScrollBar *()> wideBar, std::function<QScrollBar *()> compactBar)
{
    m_scrolls.append({std::move(wideBar), std::move(compactBar)});
}

QSize CompactHost::sizeHint() const
{
    return m_wide ? m_wide->sizeHint() : QWidget::sizeHint();
}

QSize CompactHost::minimumSizeHint() const
{
    // Only the single column has to fit: the window may get as narrow as it.
    return m_compact ? m_compact->minimumSizeHint() : QSize();
}

void CompactHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    apply(compactFor(choosingWidth()));
}

void CompactHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    apply(compactFor(choosingWidth()));
}

int CompactHost::choosingWidth() const
{
    // Before its first layout a host placed in a screen has a made-up size;
    // the area it is about to fill has the real one.
    if (!m_chosen && !isWindow() && parentWidget() && !testAttribute(Qt::WA_Resized))
        return parentWidget()->width();
    return width();
}

void CompactHost::recheck()
{
    if (m_chosen)
        apply(compactFor(choosingWidth()));
}

void CompactHost::apply(bool compact)
{
    // Going wide would take the single column's pages away: it stays while
    // one holds edits or work, and goes once the operator leaves them.
    if (m_chosen && m_isCompact && !compact && m_hold && m_hold())
        compact = true;
    if (m_chosen && compact == m_isCompact) {
        QWidget *shown = compact ? m_compact : m_wide;
        if (shown)
            shown->setGeometry(rect());
        return;
    }
    const bool first = !m_chosen;
    m_chosen = true;
    // The offsets as the layout being left shows them.
    QList<int> offsets;
    for (const auto &[wideBar, compactBar] : m_scrolls) {
        QScrollBar *from = first ? nullptr : (m_isCompact ? compactBar() : wideBar());
        offsets.append(from ? from->value() : -1);
    }
    m_isCompact = compact;
    if (!first || compact) {
        if (m_carry)
            m_carry(compact);
    }
    QWidget *shown = compact ? m_compact : m_wide;
    QWidget *hidden = compact ? m_wide : m_compact;
    if (shown) {
        shown->setGeometry(rect());
        shown->show();
    }
    if (hidden)
        hidden->hide();
    for (qsizetype i = 0; i < m_scrolls.size(); ++i) {
        if (offsets.at(i) < 0)
            continue;
        QScrollBar *to = compact ? m_scrolls.at(i).second() : m_scrolls.at(i).first();
        if (!to)
            continue;
        const int offset = offsets.at(i);
        to->setValue(offset);
        // A list lays its rows out when it is shown: the offset once more
        // then, unless the list was scrolled meanwhile.
        QPointer<QScrollBar> bar(to);
        const int placed = to->value();
        QTimer::singleShot(0, this, [bar, offset, placed] {
            if (bar && bar->value() == placed)
                bar->setValue(offset);
        });
    }
    Q_EMIT compactChanged(compact);
}

#include "moc_CompactHost.cpp"
