/*
 * Builds one sheet with four stacked pages: tool servers, linked items, seller accounts, and one
 * account's items. All four share a title bar whose trailing controls change per page. Links and
 * tool ids are never kept here: every read goes through the m_links/m_ids getters, and every tick
 * or removal goes straight out through m_setLinks/m_setIds, after which the page is rebuilt.
 * fill() recreates a page's rows from current data and wires each row's click, and render() then
 * switches the stack to m_page and sets the title, empty text, spinner and visible buttons.
 * Accounts and items arrive from coroutines, which call fill() and render() themselves when the
 * reply lands.
 */
#include "UI/Look/PlainText.h"
#include "Core/AccountNames.h"
#include "UI/AI/AgentPickerDialog.h"

#include "Core/APIError.h"
#include "Core/Services/AccountServices.h"
#include "Core/Services/ItemSelectionServices.h"
#include "Features/AI/AgentEdits.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AgentPickerRow::AgentPickerRow(const QString &title, const QString &caption, const QString &note, Check check,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_caption(caption)
    , m_note(note)
    , m_check(check)
{
    // Kept unescaped because text() holds the button-text form; paintEvent and title() use this
    // copy.
    m_title = title;
    // A record's name: "&" is shown, never a mnemonic.
    setText(PlainText::buttonText(title));
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    // Only rows that pick something (Off or On) get the hand cursor; plain rows such as links and
    // accounts keep the arrow.
    setCursor(check == Check::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
    FormStyle::trackKeyboardFocus();
}

QSize AgentPickerRow::sizeHint() const
{
    // Starts at 12 px of padding plus an 18 px title line, and each optional line adds its height.
    // Example: title and caption only gives 12+18+17+10 = 57; with a note too it gives 72.
    int h = 12 + 18;
    if (!m_caption.isEmpty())
        h += 17;
    if (!m_note.isEmpty())
        h += 15;
    return QSize(360, h + 10);
}

void AgentPickerRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    // A pressed row gets a faint primary tint behind everything else.
    if (isDown())
        p.fillRect(rect(), FormStyle::primary(pal, 0.06));
    if (hasFocus() && FormStyle::showsFocus(this))
        FormStyle::focusRing(p, QRectF(rect()).adjusted(2, 2, -2, -2), 6, pal);
    // The text ends 44 px from the right edge when a check circle is drawn, otherwise 14 px, so
    // long titles never run under the circle.
    const int right = m_check == Check::None ? width() - 14 : width() - 44;
    qreal y = 8;
    p.setFont(FormStyle::font(13));
    p.setPen(FormStyle::primary(pal));
    // The title is elided to the space between x=16 and the right limit, so a long record name
    // ends in an ellipsis instead of overflowing.
    p.drawText(QRectF(16, y, right - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_title, Qt::ElideRight, right - 16));
    // Advances 19 for an 18 px title box, which leaves a 1 px gap before the caption.
    y += 19;
    if (!m_caption.isEmpty()) {
        p.setFont(FormStyle::font(11));
        p.setPen(FormStyle::secondary(pal));
        p.drawText(QRectF(16, y, right - 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_caption, Qt::ElideRight, right - 16));
        y += 17;
    }
    if (!m_note.isEmpty()) {
        p.setFont(FormStyle::font(10));
        p.setPen(NamedColor::orange());
        // The note is drawn without eliding.
        p.drawText(QRectF(16, y, right - 16, 14), Qt::AlignLeft | Qt::AlignVCenter, m_note);
    }
    if (m_check != Check::None) {
        const bool on = m_check == Check::On;
        // A 20×20 box centred vertically and ending 16 px from the right edge.
        const QRectF box(width() - 36, (height() - 20) / 2.0, 20, 20);
        FormStyle::symbol(p, on ? u"checkmark.circle.fill"_s : u"circle"_s, box,
                        on ? FormStyle::accent(pal) : FormStyle::secondary(pal));
    }
    // A 1 px separator from x=16 to the right edge, at the row's bottom.
    p.fillRect(QRectF(16, height() - 1, width() - 16, 1), FormStyle::primary(pal, 0.08));
}

AgentPickerDialog::AgentPickerDialog(Page start, std::function<Links()> links,
                                     std::function<void(const Links &)> setLinks, QList<MCPServer> tools,
                                     std::function<Ids()> ids, std::function<void(const Ids &)> setIds,
                                     QWidget *parent)
    : QWidget(parent)
    , m_links(std::move(links))
    , m_setLinks(std::move(setLinks))
    , m_tools(std::move(tools))
    , m_ids(std::move(ids))
    , m_setIds(std::move(setIds))
    , m_page(start)
{
    setObjectName(u"AgentPickerDialog"_s);
    PageContext::markSelfChrome(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new TitleBar(QString(), this);
    m_search = new SearchBox(u"按商品ID或标题搜索"_s, false, m_bar);
    m_search->setFixedWidth(200);
    m_bar->addTrailing(m_search);
    m_add = new QToolButton(m_bar);
    m_add->setObjectName(u"pickerAdd"_s);
    m_add->setAutoRaise(true);
    m_add->setToolTip(u"添加"_s);
    m_add->setAccessibleName(u"添加"_s);
    m_add->setIcon(Icons::tinted(u"plus"_s, FormStyle::primary(palette(), 0.75)));
    m_add->setFixedSize(30, 30);
    m_bar->addTrailing(m_add);
    // Cancel and Done both only return to the links page. Ticks made on the items page were
    // already written through m_setLinks, so neither button undoes or commits anything.
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { showPage(Page::LinkedItems); }, m_bar);
    m_bar->addTrailing(m_cancel);
    m_done = new FormButton(u"完成"_s, FormButton::Look::Primary, [this] { showPage(Page::LinkedItems); }, m_bar);
    m_bar->addTrailing(m_done);
    // Close is the only button that leaves the sheet; it goes through closeSheet.
    m_close = new FormButton(u"关闭"_s, FormButton::Look::Plain, [this] { closeSheet(); }, m_bar);
    m_bar->addTrailing(m_close);
    column->addWidget(m_bar);

    m_stack = new QStackedWidget(this);
    // Builds one page per Page value in enum order, so int(Page) is both the stack index and the
    // index into m_lists, m_empty, m_spinners and m_rows.
    for (int i = 0; i < 4; ++i) {
        auto *page = new QWidget;
        auto *grid = new QVBoxLayout(page);
        grid->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(page);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *list = new QWidget(scroll);
        m_lists[i] = new QVBoxLayout(list);
        m_lists[i]->setContentsMargins(0, 4, 0, 4);
        m_lists[i]->setSpacing(0);
        // The stretch stays last; fill() inserts rows at positions 0, 1, 2… before it, so rows
        // stack from the top.
        m_lists[i]->addStretch(1);
        scroll->setWidget(list);
        grid->addWidget(scroll, 1);
        m_empty[i] = new QLabel(page);
        m_empty[i]->setTextFormat(Qt::PlainText);
        m_empty[i]->setAlignment(Qt::AlignCenter);
        m_empty[i]->setFont(FormStyle::font(13));
        FormStyle::setTextColor(m_empty[i], FormStyle::secondary(palette()));
        m_spinners[i] = new Spinner(Spinner::Size::Regular, page);
        // The spinner and empty label sit in their own layout under the scroll area. render()
        // shows at most one of them per page.
        auto *overlay = new QVBoxLayout;
        overlay->addStretch(1);
        overlay->addWidget(m_spinners[i], 0, Qt::AlignHCenter);
        overlay->addWidget(m_empty[i]);
        overlay->addStretch(2);
        grid->addLayout(overlay);
        m_stack->addWidget(page);
    }
    column->addWidget(m_stack, 1);

    // Each press opens the accounts page, which clears and reloads the account list.
    connect(m_add, &QToolButton::clicked, this, [this] { showPage(Page::Accounts); });
    // Search only refilters the already loaded items locally; no request is made.
    connect(m_search, &SearchBoxBase::textChanged, this, [this] { fill(Page::Items); render(); });
    // Goes through showPage so that starting on the accounts page also starts its load.
    showPage(start);
}

QString AgentPickerDialog::title() const
{
    return m_bar->title();
}

QString AgentPickerDialog::emptyText() const
{
    const int i = int(m_page);
    // isVisibleTo(this) checks the label's own visibility relative to the dialog, so the answer
    // holds even while the dialog itself is hidden.
    return m_empty[i]->isVisibleTo(this) ? m_empty[i]->text() : QString();
}

bool AgentPickerDialog::isLoading() const
{
    return m_spinners[int(m_page)]->isVisibleTo(this);
}

void AgentPickerDialog::showPage(Page page)
{
    m_page = page;
    // The accounts list is cleared and refetched on every visit. The task is not awaited, so
    // fill() and render() below run at once with the loading flag set and show the spinner; the
    // coroutine fills the page when the reply arrives.
    if (page == Page::Accounts) {
        m_accounts.clear();
        m_accountsLoading = true;
        loadAccounts();
    }
    fill(page);
    render();
}

void AgentPickerDialog::openAccount(const Account &account)
{
    m_account = account;
    m_items.clear();
    m_itemsLoading = true;
    // Clearing the search may fire textChanged, which refills the items page from the just-cleared
    // list. The account is set before this, so that refill never shows the old account's items.
    m_search->setText(QString());
    m_page = Page::Items;
    // The task runs on its own; the items page shows its spinner until loadItems clears
    // m_itemsLoading.
    loadItems(account);
    fill(Page::Items);
    render();
}

void AgentPickerDialog::closeSheet()
{
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
}

QCoro::Task<void> AgentPickerDialog::loadAccounts()
{
    // The dialog may be destroyed while the request is pending; self becomes null then and the
    // result is dropped.
    QPointer<AgentPickerDialog> self(this);
    QList<Account> accounts;
    try {
        const ::Page<Account> page = co_await API::accounts(1, 100, QString());
        accounts = page.data;
    } catch (const APIError &) {
    }
    if (!self)
        co_return;
    m_accounts = accounts;
    m_accountsLoading = false;
    fill(Page::Accounts);
    render();
}

QCoro::Task<void> AgentPickerDialog::loadItems(Account account)
{
    // Each call takes a new generation, and only the newest reply is applied. Example: open A
    // (generation 1), then B (generation 2); when A's reply arrives, 1 ≠ 2, so it is dropped and
    // B's items page keeps its spinner.
    const int generation = ++m_itemsGeneration;
    QPointer<AgentPickerDialog> self(this);
    QList<SimpleItem> items;
    try {
        items = co_await API::items(account.id);
    } catch (const APIError &) {
    }
    if (!self || generation != m_itemsGeneration)
        co_return;
    m_items = items;
    m_itemsLoading = false;
    fill(Page::Items);
    render();
}

void AgentPickerDialog::fill(Page page)
{
    const int i = int(page);
    // deleteLater rather than delete, because fill() runs from inside a row's own clicked handler,
    // and that row must outlive the handler.
    for (AgentPickerRow *row : std::as_const(m_rows[i]))
        row->deleteLater();
    m_rows[i].clear();
    if (page == Page::LinkedItems) {
        // On the links page the layout holds each row's holder widget, the parent of its remove
        // button, so the holders are what get deleted.
        for (QToolButton *b : std::as_const(m_removes))
            b->parentWidget()->deleteLater();
        m_removes.clear();
    }
    QVBoxLayout *list = m_lists[i];
    QWidget *host = list->parentWidget();
    int at = 0;
    // Inserts the holder when there is one, otherwise the row itself. m_rows always records the
    // AgentPickerRow, so rows() returns picker rows on every page.
    const auto add = [&](AgentPickerRow *row, QWidget *holder) {
        list->insertWidget(at++, holder ? holder : row);
        m_rows[i].append(row);
    };
    switch (page) {
    case Page::Tools: {
        // Read once per rebuild to decide each row's check.
        const Ids ids = m_ids();
        for (const MCPServer &s : std::as_const(m_tools)) {
            // Inactive servers stay pickable but carry the orange note.
            auto *row = new AgentPickerRow(s.name, s.description, s.isActive ? QString() : u"未启用"_s,
                                           ids.contains(s.id) ? AgentPickerRow::Check::On : AgentPickerRow::Check::Off,
                                           host);
            const qint64 id = s.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] {
                // Toggles against a fresh m_ids() and writes the result back, then rebuilds. The
                // new check comes from the setter's data, not from flipping the row.
                m_setIds(AgentEdits::toggleTool(m_ids(), id));
                fill(Page::Tools);
                render();
            });
            add(row, nullptr);
        }
        break;
    }
    case Page::LinkedItems: {
        const Links links = m_links();
        for (const LinkedItem &l : links) {
            QString caption = u"ID: "_s + l.itemId;
            if (!l.accountRemark.isEmpty())
                caption += u" · "_s + l.accountRemark;
            auto *holder = new QWidget(host);
            auto *line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 10, 0);
            // Falls back to the item id when the link has no title.
            auto *row = new AgentPickerRow(l.title.isEmpty() ? l.itemId : l.title, caption, QString(),
                                           AgentPickerRow::Check::None, holder);
            line->addWidget(row, 1);
            auto *remove = new QToolButton(holder);
            remove->setAutoRaise(true);
            remove->setToolTip(u"移除"_s);
            remove->setAccessibleName(u"移除"_s);
            remove->setIcon(Icons::tinted(u"minus.circle"_s, FormStyle::red(palette())));
            remove->setFixedSize(28, 28);
            line->addWidget(remove);
            // Captured by value. Removal drops every link whose id() equals it, then rebuilds the
            // page.
            const QString key = l.id();
            connect(remove, &QToolButton::clicked, this, [this, key] {
                Links now = m_links();
                now.removeIf([&](const LinkedItem &x) { return x.id() == key; });
                m_setLinks(now);
                fill(Page::LinkedItems);
                render();
            });
            m_removes.append(remove);
            add(row, holder);
        }
        break;
    }
    case Page::Accounts:
        for (const Account &a : std::as_const(m_accounts)) {
            // The id goes in the caption only when it differs from the shown name, so it is not
            // printed twice.
            auto *row = new AgentPickerRow(AccountNames::of(a), AccountNames::of(a) == a.id ? QString() : a.id,
                                           QString(), AgentPickerRow::Check::None, host);
            // The account is captured by value, so the click opens that account even after
            // m_accounts is replaced.
            connect(row, &QAbstractButton::clicked, this, [this, a] { openAccount(a); });
            add(row, nullptr);
        }
        break;
    case Page::Items: {
        const Links links = m_links();
        // Only items passing the search text are listed; the items kept in m_items stay whole.
        for (const SimpleItem &item : AgentEdits::filterItems(m_items, m_search->text())) {
            QString caption = u"ID: "_s + item.id;
            if (!item.price.isEmpty())
                caption += u" · ¥"_s + item.price;
            // Ticked when the links already hold this item under the open account.
            const bool on = AgentEdits::isLinked(links, m_account.id, item.id);
            auto *row = new AgentPickerRow(item.title.isEmpty() ? item.id : item.title, caption, QString(),
                                           on ? AgentPickerRow::Check::On : AgentPickerRow::Check::Off, host);
            connect(row, &QAbstractButton::clicked, this, [this, item] {
                // Uses m_account as it is at click time; that is the account the page was opened
                // for.
                m_setLinks(AgentEdits::toggleLink(m_links(), m_account, item));
                fill(Page::Items);
                render();
            });
            add(row, nullptr);
        }
        break;
    }
    }
}

void AgentPickerDialog::render()
{
    const int i = int(m_page);
    m_stack->setCurrentIndex(i);
    switch (m_page) {
    case Page::Tools:
        m_bar->setTitle(u"MCP 工具"_s);
        m_empty[i]->setText(u"暂无 MCP 服务，请先在网页端添加"_s);
        // Tool servers are fixed at construction, so this page never loads.
        m_empty[i]->setVisible(m_tools.isEmpty());
        m_spinners[i]->hide();
        break;
    case Page::LinkedItems:
        m_bar->setTitle(u"关联商品"_s);
        m_empty[i]->setText(u"还没有关联商品"_s);
        // Calls the getter again, so the empty text follows links changed through removals.
        m_empty[i]->setVisible(m_links().isEmpty());
        m_spinners[i]->hide();
        break;
    case Page::Accounts:
        m_bar->setTitle(u"选择账号"_s);
        m_empty[i]->setText(u"暂无账号"_s);
        // The empty text waits until loading has finished; during loading only the spinner shows.
        m_empty[i]->setVisible(!m_accountsLoading && m_accounts.isEmpty());
        m_spinners[i]->setVisible(m_accountsLoading);
        break;
    case Page::Items:
        m_bar->setTitle(AccountNames::of(m_account));
        m_empty[i]->setText(u"该账号暂无商品"_s);
        m_empty[i]->setVisible(!m_itemsLoading && m_items.isEmpty());
        m_spinners[i]->setVisible(m_itemsLoading);
        break;
    }
    // Search shows only on items, Add only on links, Cancel only on accounts, Done only on items,
    // and Close only on tools and links.
    m_search->setVisible(m_page == Page::Items);
    m_add->setVisible(m_page == Page::LinkedItems);
    m_cancel->setVisible(m_page == Page::Accounts);
    m_done->setVisible(m_page == Page::Items);
    m_close->setVisible(m_page == Page::Tools || m_page == Page::LinkedItems);
}
