/*
 * Lists agents from an AgentsViewModel, either one passed in or one the page creates. The title
 * bar carries search, refresh and add. A banner reports errors while agents are shown, and a
 * centred overlay shows a spinner, the empty text or the error with retry when none are. render
 * runs on every changed signal: it keeps one AgentRow per agent, adding or deleting rows only to
 * match the count, then pushes each agent into its row. Row requests lead to the form sheet, a
 * view-model toggle, a delete confirmation or a context menu. Each sheet gets a reload callback
 * holding the view model through a QPointer.
 */
#include "UI/AI/AgentsPage.h"

#include "Core/CoalescedCall.h"
#include "Core/ListLoad.h"
#include "UI/Look/ListPaging.h"
#include "Features/AI/AgentsViewModel.h"
#include "Platform/Icons.h"
#include "UI/AI/AgentFormView.h"
#include "UI/AI/AgentRow.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/ListBanner.h"
#include "UI/Pages/NarrowListPage.h"
#include "UI/Pages/RefreshButton.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Form/FormConfirmBox.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A sheet's "after save": the list loads again (with the current search), and the sheet waits for it.
QCoro::Task<void> agentsReload(QPointer<AgentsViewModel> vm)
{
    // The view model may be gone by the time a sheet saves; the task then finishes without
    // loading.
    if (vm)
        co_await vm->load();
}

} // namespace

AgentsPage::AgentsPage(QWidget *parent)
    : AgentsPage(nullptr, parent)
{
}

AgentsPage::AgentsPage(AgentsViewModel *shared, QWidget *parent)
    : QWidget(parent)
    , m_vm(shared ? shared : new AgentsViewModel(this))
    , m_searchCall(new CoalescedCall(this, [this] { m_vm->load(); }))
{
    QVBoxLayout *column = NarrowListPage::begin(this, m_vm, u"AgentsPage"_s);

    m_bar = new TitleBar(u"AI 客服"_s, this);
    m_search = NarrowListPage::addSearch(m_bar, u"搜索智能体名称"_s, 220);
    m_search->setObjectName(u"agentsSearch"_s);
    m_refresh = RefreshButton::add(m_bar, this, u"agentsRefresh"_s, [this] { m_vm->load(); });
    m_add = NarrowListPage::addButton(m_bar, u"新增智能体"_s, u"agentsAdd"_s);
    column->addWidget(m_bar);

    // A failed load over the agents shown: the error with 重试.
    m_banner = new ListBanner(u"agents"_s, [this] { m_vm->load(); }, this);
    column->addWidget(m_banner);

    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_listHost = new QWidget(scroll);
    m_listHost->setAutoFillBackground(true);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 4, 0, 4);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    scroll->setWidget(m_listHost);
    column->addWidget(scroll, 1);
    ListPaging::topOnFreshRows(scroll, m_vm);

    // The overlay is not in the layout. render and resizeEvent place it by hand 40 px under the
    // bar, 160 px tall and full width, and raise it over the list.
    m_overlay = new QWidget(this);
    auto *overlay = new QVBoxLayout(m_overlay);
    overlay->setContentsMargins(16, 16, 16, 16);
    overlay->setSpacing(8);
    m_spinner = new Spinner(Spinner::Size::Regular, m_overlay);
    overlay->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_overlayText = new QLabel(m_overlay);
    m_overlayText->setObjectName(u"agentsOverlayText"_s);
    m_overlayText->setTextFormat(Qt::PlainText);
    m_overlayText->setWordWrap(true);
    m_overlayText->setAlignment(Qt::AlignCenter);
    m_overlayText->setFont(FormStyle::font(13));
    overlay->addWidget(m_overlayText, 0, Qt::AlignHCenter);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { m_vm->load(); }, m_overlay);
    m_retry->setObjectName(u"agentsRetry"_s);
    overlay->addWidget(m_retry, 0, Qt::AlignHCenter);

    connect(m_vm, &AgentsViewModel::changed, this, &AgentsPage::render);
    connect(m_vm, &AgentsViewModel::alertRaised, this, &AgentsPage::presentAlert);
    // Typing loads nothing; Return searches (an empty field lists all, as
    // every search field does); emptying the field lists all again.
    connect(m_search, &SearchBoxBase::textChanged, this, [this](const QString &text) {
        // The keyword is stored on every keystroke, but a load is requested only on Return or when
        // the field is emptied.
        m_vm->setKeyword(text);
        if (text.isEmpty())
            requestSearch();
    });
    connect(m_search, &SearchBox::submitted, this, &AgentsPage::requestSearch);
    connect(m_add, &QToolButton::clicked, this, [this] { openCreator(); });
    applyColors();
    render();
}

void AgentsPage::requestSearch()
{
    m_searchCall->request();
}

QString AgentsPage::overlayText() const
{
    return m_overlay->isVisibleTo(this) && m_overlayText->isVisibleTo(m_overlay) ? m_overlayText->text() : QString();
}

bool AgentsPage::showsSpinner() const
{
    return m_overlay->isVisibleTo(this) && m_spinner->isVisibleTo(m_overlay);
}

QScrollBar *AgentsPage::listScrollBar() const
{
    return m_scroll->verticalScrollBar();
}

void AgentsPage::render()
{
    const QList<Agent> &agents = m_vm->agents();
    // Extra rows are deleted from the end; the remaining rows are reused.
    while (m_rows.size() > agents.size())
        delete m_rows.takeLast();
    while (m_rows.size() < agents.size()) {
        auto *row = new AgentRow(m_listHost);
        // Each lambda reads row->agent() when the signal fires, so a reused row always acts on the
        // agent it currently shows.
        connect(row, &AgentRow::openRequested, this, [this, row] { openForm(row->agent()); });
        connect(row, &AgentRow::toggleRequested, this,
                [this, row](bool on) { m_vm->setActive(row->agent().id, on); });
        connect(row, &AgentRow::deleteRequested, this, [this, row] { confirmDelete(row->agent()); });
        connect(row, &AgentRow::menuRequested, this, [this, row](const QPoint &pos) {
            QMenu *menu = rowMenu(row->agent());
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(pos);
        });
        // Inserting at the row count keeps every row before the layout's trailing stretch.
        m_list->insertWidget(int(m_rows.size()), row);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < agents.size(); ++i) {
        m_rows[i]->setAgent(agents.at(i));
        m_rows[i]->setSelected(m_opened == agents.at(i).id);
    }

    const bool empty = agents.isEmpty();
    // Overlay states, empty list only: while loading it shows the spinner with no text; with an
    // error it shows red error text and Retry; otherwise it shows the grey empty text. When agents
    // are present the overlay hides and the banner takes the error.
    const bool spinner = empty && m_vm->isLoading();
    const bool error = empty && !spinner && m_vm->error().has_value();
    m_overlay->setVisible(empty);
    m_spinner->setVisible(spinner);
    m_overlayText->setVisible(!spinner);
    m_overlayText->setText(error ? *m_vm->error() : u"暂无智能体"_s);
    FormStyle::setTextColor(m_overlayText, error ? FormStyle::red(palette()) : FormStyle::secondary(palette()));
    m_retry->setVisible(error);
    m_banner->render(!empty, QString(), m_vm->error(), palette());
    // Also placed here, since render can run before any resize event.
    m_overlay->setGeometry(0, m_bar->height() + 40, width(), 160);
    m_overlay->raise();
}

SheetFrame *AgentsPage::present(QWidget *page, bool form)
{
    // Keeps the sheet last presented; it is also returned to the caller.
    m_sheet = SheetFrame::present(this, page, form ? SheetFrame::SizeClass::Form : SheetFrame::SizeClass::Plain);
    return m_sheet;
}

void AgentsPage::setOpenedAgent(std::optional<qint64> id)
{
    m_opened = id;
    for (AgentRow *row : std::as_const(m_rows))
        row->setSelected(m_opened == row->agent().id);
}

SheetFrame *AgentsPage::openForm(const Agent &agent)
{
    // Highlights the row whose agent is being edited before the sheet opens.
    setOpenedAgent(agent.id);
    Q_EMIT agentOpened(agent.id);
    QPointer<AgentsViewModel> vm(m_vm);
    return present(new AgentFormView(agent.id, [vm] { return agentsReload(vm); }), true);
}

SheetFrame *AgentsPage::openCreator()
{
    QPointer<AgentsViewModel> vm(m_vm);
    // No id means the form creates a new agent.
    return present(new AgentFormView(std::nullopt, [vm] { return agentsReload(vm); }), true);
}

SheetFrame *AgentsPage::openPrompt(const Agent &agent)
{
    setOpenedAgent(agent.id);
    QPointer<AgentsViewModel> vm(m_vm);
    // The prompt editor opens in the plain size class, not the form size.
    return present(new PromptEditorView(agent.id, agent.name, [vm] { return agentsReload(vm); }), false);
}

FormConfirmBox *AgentsPage::confirmDelete(const Agent &agent)
{
    QPointer<AgentsViewModel> vm(m_vm);
    // Only the id and a guarded pointer are captured; confirming does nothing if the view model
    // has been destroyed.
    const qint64 id = agent.id;
    return ConfirmDialog::present(this, u"确认删除智能体？"_s, u"删除后无法恢复，关联商品将不再使用该智能体。"_s,
                                  u"删除「"_s + agent.name + u"」"_s, [vm, id] {
                                      if (vm)
                                          vm->remove(id);
                                  });
}

QMenu *AgentsPage::rowMenu(const Agent &agent)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"agentMenu"_s);
    const QColor tint = FormStyle::primary(palette(), 0.8);
    menu->addAction(Icons::tinted(u"text.alignleft"_s, tint), u"编辑提示词"_s, this,
                    [this, agent] { openPrompt(agent); });
    menu->addAction(Icons::tinted(u"slider.horizontal.3"_s, tint), u"编辑设置"_s, this,
                    [this, agent] { openForm(agent); });
    menu->addSeparator();
    menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"删除"_s, this,
                    [this, agent] { confirmDelete(agent); });
    return menu;
}

void AgentsPage::presentAlert()
{
    const std::optional<ResultAlert> alert = m_vm->alert();
    if (!alert)
        return;
    // A still-open alert box is closed before the new one appears, so at most one is shown.
    if (m_alertBox)
        m_alertBox->done(0);
    QPointer<AgentsViewModel> vm(m_vm);
    const QUuid id = alert->id;
    // Clears the alert only if it is still the one shown, so a newer alert raised meanwhile
    // survives.
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [vm, id] {
        if (vm && vm->alert() && vm->alert()->id == id)
            vm->clearAlert();
    });
}

void AgentsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show reloads the list; render then reflects the loading state.
    m_vm->load();
    render();
}

void AgentsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(0, m_bar->height() + 40, width(), 160);
}

void AgentsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AgentsPage::applyColors()
{
    const QPalette &pal = palette();
    QPalette listPal = m_listHost->palette();
    // The list host fills its background, set earlier with autoFillBackground, with the text
    // background colour.
    listPal.setColor(QPalette::Window, FormStyle::textBackground(pal));
    m_listHost->setPalette(listPal);
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, FormStyle::primary(pal, 0.75)));
    m_add->setIcon(Icons::tinted(u"plus"_s, FormStyle::primary(pal, 0.75)));
    // Re-renders so the overlay text picks up the new red or secondary colour.
    render();
}
