/*
 * Builds the publish section as one horizontal layout: a fixed-width ModeColumn with a
 * PublishModeRow for each entry of modes(), in that order, and the chosen mode's page to its
 * right. Clicking a row calls setMode, which calls showPage. showPage marks the matching row
 * current, removes the previous page and builds a new one, taking it first from a registered
 * PageFactory, then from the mode's built-in view, and lastly from a PendingPage. The factory
 * table is one static shared by every PublishScreen, so setPageFactory affects all pages built
 * afterwards. Rows and modes() are paired by index.
 */
#include "UI/Publishing/PublishScreen.h"

#include "UI/Look/FormStyle.h"
#include "UI/Pages/PendingPage.h"
#include "UI/Publishing/BatchPublishView.h"
#include "UI/Publishing/GenerationLogsView.h"
#include "UI/Publishing/PublishModeRow.h"
#include "UI/Publishing/PublishLogsView.h"
#include "UI/Publishing/ScheduledPublishView.h"
#include "UI/Publishing/SinglePublishView.h"
#include "Platform/Appearance.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A function-local static is created on first use and keyed by int(mode); each mode has at most
// one factory, and inserting a second replaces the first.
QHash<int, PublishScreen::PageFactory> &pageFactories()
{
    static QHash<int, PublishScreen::PageFactory> table;
    return table;
}

// The mode column: the text background with a hairline along its trailing edge.
class ModeColumn : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FormStyle::textBackground(palette()));
        // The 1 px strip at the column's right edge is the hairline that separates it from the
        // page.
        p.fillRect(QRect(width() - 1, 0, 1, height()), Appearance::separator(this));
    }
};

} // namespace

PublishScreen::PublishScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"PublishScreen"_s);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);

    m_column = new ModeColumn(this);
    m_column->setObjectName(u"publishModes"_s);
    m_column->setFixedWidth(kColumnWidth);
    auto *rows = new QVBoxLayout(m_column);
    rows->setContentsMargins(10, 14, 10, 0);
    rows->setSpacing(4);
    // m_rows is filled in modes() order; showPage relies on m_rows.at(i) belonging to
    // modes().at(i).
    for (Mode mode : modes()) {
        auto *row = new PublishModeRow(icon(mode), title(mode), m_column);
        row->setFixedHeight(kRowHeight);
        connect(row, &QAbstractButton::clicked, this, [this, mode] { setMode(mode); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    // The stretch keeps the rows packed at the top of the column.
    rows->addStretch(1);
    m_row->addWidget(m_column);
    // Builds the first page for the default m_mode, 单品发布.
    showPage();
}

const QList<PublishScreen::Mode> &PublishScreen::modes()
{
    static const QList<Mode> list = {Mode::single, Mode::batch, Mode::scheduled, Mode::logs, Mode::gen};
    return list;
}

QString PublishScreen::title(Mode mode)
{
    switch (mode) {
    case Mode::single: return u"单品发布"_s;
    case Mode::batch: return u"批量发布"_s;
    case Mode::scheduled: return u"定时发布"_s;
    case Mode::logs: return u"发布记录"_s;
    case Mode::gen: return u"生成记录"_s;
    }
    return {};
}

QString PublishScreen::icon(Mode mode)
{
    switch (mode) {
    case Mode::single: return u"square.and.pencil"_s;
    case Mode::batch: return u"square.stack.3d.up"_s;
    case Mode::scheduled: return u"clock.badge.checkmark"_s;
    case Mode::logs: return u"list.bullet.rectangle"_s;
    case Mode::gen: return u"sparkles"_s;
    }
    return {};
}

QString PublishScreen::pageName(Mode mode)
{
    switch (mode) {
    case Mode::single: return u"SinglePublishView"_s;
    case Mode::batch: return u"BatchPublishView"_s;
    case Mode::scheduled: return u"ScheduledPublishView"_s;
    case Mode::logs: return u"PublishLogsView"_s;
    case Mode::gen: return u"GenerationLogsView"_s;
    }
    return {};
}

void PublishScreen::setPageFactory(Mode mode, PageFactory factory)
{
    // An empty factory removes the entry, so the mode goes back to its built-in page.
    if (factory)
        pageFactories().insert(int(mode), std::move(factory));
    else
        pageFactories().remove(int(mode));
}

void PublishScreen::setMode(Mode mode)
{
    // Choosing the current mode again keeps its page (and what is typed in it).
    if (mode == m_mode && m_page)
        return;
    m_mode = mode;
    showPage();
}

void PublishScreen::showPage()
{
    // Every entry of m_rows was created as a PublishModeRow in the constructor, which is what the
    // static_cast relies on.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        static_cast<PublishModeRow *>(m_rows.at(i))->setCurrent(modes().at(i) == m_mode);
    if (m_page) {
        m_row->removeWidget(m_page);
        m_page->hide();
        // deleteLater keeps the old page alive until control returns to the event loop, while
        // removeWidget and hide take it out of the layout and view at once.
        m_page->deleteLater();
    }
    QWidget *page = nullptr;
    // A factory that returns null falls through to the built-in pages below.
    if (const PageFactory factory = pageFactories().value(int(m_mode)))
        page = factory();
    // The pages this room builds itself, unless a factory stands in.
    if (!page && m_mode == Mode::single)
        page = new SinglePublishView;
    if (!page && m_mode == Mode::batch)
        page = new BatchPublishView;
    if (!page && m_mode == Mode::logs)
        page = new PublishLogsView;
    if (!page && m_mode == Mode::scheduled)
        page = new ScheduledPublishView;
    if (!page && m_mode == Mode::gen)
        page = new GenerationLogsView;
    // Reached only when neither a factory nor a built-in case produced a page; the placeholder
    // carries the mode's title.
    if (!page)
        page = new PendingPage(title(m_mode));
    m_page = page;
    // Built-in pages are created without a parent, and factory pages may have any parent; the
    // screen takes ownership here. Stretch 1 gives the page all the width the fixed column leaves.
    m_page->setParent(this);
    m_row->addWidget(m_page, 1);
    // A widget becomes hidden when its parent changes, so it must be shown explicitly.
    m_page->show();
}

void PublishScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

#include "moc_PublishScreen.cpp"
