#include "UI/Manage/AgentsScreen.h"
#include "UI/Form/FormConfirmBox.h"

#include "Core/ListLoad.h"
#include "UI/Look/ListPaging.h"
#include "Core/ResultAlert.h"
#include "Features/AI/AgentFormModel.h"
#include "Features/AI/AgentsViewModel.h"
#include "Platform/Icons.h"
#include "UI/AI/AgentFormView.h"
#include "UI/AI/AgentRow.h"
#include "UI/AI/PromptEditorController.h"
#include "UI/AI/PromptEditorView.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/ManageMenuGlyph.h"
#include "UI/Manage/ManageMenus.h"
#include "UI/Manage/ManagePlaceholder.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Pages/RefreshButton.h"

#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// An agent editor's "after save": the list again, then, for a new agent,
// the placeholder (when the page is still there and still on that editor).
QCoro::Task<void> manageAgentSaved(QPointer<AgentsViewModel> vm, std::function<void()> then)
{
    if (!vm)
        co_return;
    QCoro::Task<void> load = vm->load();
    co_await std::move(load);
    if (vm && then)
        then();
}

} // namespace

AgentsScreen::AgentsScreen(QWidget *parent)
    : QWidget(parent)
    , m_vm(new AgentsViewModel(this))
{
    ListLoad::followShown(this, m_vm); // its gentle retry runs while it is on screen
    setObjectName(u"AgentsScreen"_s);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    auto *placeholder = new ManagePlaceholder(u"选择一个智能体"_s, u"sparkles"_s,
                                              u"从左侧选择智能体编辑，或点右上角 + 新增"_s);
    m_frame = new ManageFrame(u"AI 客服"_s, u"搜索智能体名称"_s, u"暂无智能体"_s, placeholder, this);
    fill->addWidget(m_frame);

    TitleBar *bar = m_frame->titleBar();
    m_add = barToolButton(u"新增智能体"_s, bar);
    m_add->setObjectName(u"manageAgentsAdd"_s);
    bar->addTrailing(m_add);
    m_refresh = RefreshButton::add(bar, this, u"manageAgentsRefresh"_s, [this] { refresh(); });

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"manageAgentsList"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    m_listHost = new QWidget(scroll);
    // The rows stand on the list background every other list uses.
    m_listHost->setAutoFillBackground(true);
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(0, 0, 0, 4);
    m_listLayout->setSpacing(2);
    m_listLayout->addStretch(1);
    scroll->setWidget(m_listHost);
    m_frame->setList(scroll);
    m_frame->setHoldCheck([](QWidget *editor) {
        if (auto *form = qobject_cast<AgentFormView *>(editor))
            return PageHold::from(form->model()->isSaving(), form->model()->hasEdits());
        if (auto *prompt = qobject_cast<PromptEditorView *>(editor))
            return PageHold::from(false, prompt->editor()->isDirty());
        return PageHold::Kind::None;
    });
    m_frame->setModeSteering(
        this, [this] { return m_mode; }, [this](const ManageMode &mode) { setMode(mode); }, [this] { renderDetail(); });
    ListPaging::topOnFreshRows(scroll, m_vm);

    connect(m_frame->searchBox(), &SearchBoxBase::textChanged, this,
            [this](const QString &text) { m_vm->setKeyword(text); });
    connect(m_frame->searchBox(), &SearchBox::submitted, this, &AgentsScreen::refresh);
    connect(m_add, &QToolButton::clicked, this, [this] { choose(ManageMode::fresh()); });
    connect(m_frame, &ManageFrame::retryRequested, this, &AgentsScreen::refresh);
    connect(m_vm, &AgentsViewModel::changed, this, &AgentsScreen::render);
    connect(m_vm, &AgentsViewModel::alertRaised, this, [this] {
        if (const std::optional<ResultAlert> alert = m_vm->alert()) {
            m_frame->presentAlert(*alert);
            m_vm->clearAlert();
        }
    });


    applyColours();
    render();
    renderDetail();
}

AgentsScreen::~AgentsScreen()
{
    disconnect(m_vm, nullptr, this, nullptr);
}

void AgentsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_vm->load();
}

void AgentsScreen::refresh()
{
    m_vm->load();
}

void AgentsScreen::setMode(const ManageMode &mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    renderDetail();
    render();
}

void AgentsScreen::choose(const ManageMode &mode)
{
    m_frame->chooseMode(mode);
}

void AgentsScreen::render()
{
    const QList<Agent> &agents = m_vm->agents();
    while (m_rows.size() > agents.size()) {
        m_menus.removeLast();
        delete m_rows.takeLast();
    }
    while (m_rows.size() < agents.size()) {
        auto *row = new AgentRow(m_listHost);
        auto *menu = new FormMenu({}, ManageFrame::kRowMenuWidth, Qt::BottomEdge, new ManageMenuGlyph, row);
        menu->setObjectName(u"manageAgentRowMenu"_s);
        menu->setToolTip(u"更多"_s);
        menu->setAccessibleName(u"更多"_s);
        menu->setItemsProvider([this, row] { return rowItems(row->agent()); });
        row->addTrailing(menu);
        connect(row, &AgentRow::openRequested, this,
                [this, row] { choose(ManageMode::prompt(row->agent().id)); });
        connect(row, &AgentRow::toggleRequested, this,
                [this, row](bool on) { m_vm->setActive(row->agent().id, on); });
        connect(row, &AgentRow::deleteRequested, this, [this, row] { confirmDelete(row->agent()); });
        connect(row, &AgentRow::menuRequested, this, [this, row](const QPoint &pos) {
            QMenu *menu = contextMenu(row->agent());
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(pos);
        });
        m_listLayout->insertWidget(int(m_rows.size()), row);
        m_rows.append(row);
        m_menus.append(menu);
    }
    for (qsizetype i = 0; i < agents.size(); ++i) {
        const Agent &agent = agents.at(i);
        m_rows[i]->setAgent(agent);
        m_rows[i]->setSelected(m_mode.is(ManageMode::Kind::Edit, agent.id)
                               || m_mode.is(ManageMode::Kind::Prompt, agent.id));
    }
    m_frame->setListState(m_vm->isLoading(), m_vm->error(), !agents.isEmpty(), false);
}

void AgentsScreen::renderDetail()
{
    if (m_mode.isNone()) {
        m_frame->showPlaceholder();
        return;
    }
    const ManageMode mode = m_mode;
    m_frame->showEditor(mode.identity(), [this, mode] { return makeEditor(mode); });
}

QWidget *AgentsScreen::makeEditor(const ManageMode &mode)
{
    QPointer<AgentsScreen> page(this);
    QPointer<AgentsViewModel> vm(m_vm);
    const qint64 id = mode.id;
    if (mode.kind == ManageMode::Kind::Prompt) {
        const int row = m_vm->indexOf(id);
        const QString name = row >= 0 ? m_vm->agents().at(row).name : QString();
        auto *editor = new PromptEditorView(
            id, name, [vm] { return manageAgentSaved(vm, {}); },
            [page, id] {
                if (page)
                    page->setMode(ManageMode::edit(id));
            });
        editor->setEmbedded(true);
        return editor;
    }
    if (mode.kind == ManageMode::Kind::New) {
        auto *form = new AgentFormView(std::nullopt, [vm, page] {
            return manageAgentSaved(vm, [page] {
                if (page && page->m_mode == ManageMode::fresh())
                    page->setMode(ManageMode::none());
            });
        });
        form->setEmbedded(true);
        return form;
    }
    auto *form = new AgentFormView(
        id, [vm] { return manageAgentSaved(vm, {}); },
        [page, id] {
            if (page)
                page->setMode(ManageMode::prompt(id));
        });
    form->setEmbedded(true);
    return form;
}

QList<FormMenuItem> AgentsScreen::rowItems(const Agent &agent)
{
    const qint64 id = agent.id;
    QList<FormMenuItem> items;
    items.append(FormMenuItem::action(u"编辑设置"_s, [this, id] { choose(ManageMode::edit(id)); },
                                    {u"slider.horizontal.3"_s}));
    items.append(FormMenuItem::action(u"编辑提示词"_s, [this, id] { choose(ManageMode::prompt(id)); },
                                    {u"text.alignleft"_s}));
    items.append(FormMenuItem::divider());
    FormMenuItem::ActionOptions destructive;
    destructive.icon = u"trash"_s;
    destructive.destructive = true;
    items.append(FormMenuItem::action(u"删除"_s, [this, agent] { confirmDelete(agent); }, destructive));
    return items;
}

QMenu *AgentsScreen::contextMenu(const Agent &agent)
{
    QMenu *menu = ManageMenus::build(rowItems(agent), this);
    menu->setObjectName(u"manageAgentMenu"_s);
    return menu;
}

FormConfirmBox *AgentsScreen::confirmDelete(const Agent &agent)
{
    if (m_confirm)
        m_confirm->done(0);
    QPointer<AgentsScreen> self(this);
    const qint64 id = agent.id;
    m_confirm = ConfirmDialog::present(this, u"确认删除智能体？"_s, u"删除后无法恢复，关联商品将不再使用该智能体。"_s,
                                       u"删除「"_s + agent.name + u"」"_s, [self, id] {
                                           if (self)
                                               self->remove(id);
                                       });
    return m_confirm;
}

QCoro::Task<void> AgentsScreen::remove(qint64 id)
{
    QPointer<AgentsScreen> self(this);
    QCoro::Task<bool> request = m_vm->remove(id);
    const bool removed = co_await std::move(request);
    if (!self || !removed)
        co_return;
    if (m_mode.is(ManageMode::Kind::Edit, id) || m_mode.is(ManageMode::Kind::Prompt, id))
        setMode(ManageMode::none());
}

void AgentsScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void AgentsScreen::applyColours()
{
    QPalette listPal = m_listHost->palette();
    listPal.setColor(QPalette::Window, FormStyle::textBackground(palette()));
    m_listHost->setPalette(listPal);
    const QColor tint = FormStyle::primary(palette(), 0.75);
    m_add->setIcon(Icons::tinted(u"plus"_s, tint));
    m_refresh->setIcon(Icons::tinted(u"arrow.clockwise"_s, tint));
}

#include "moc_AgentsScreen.cpp"
