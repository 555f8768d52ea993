/*
 * Wires the image library's generation panes to the view model. The constructor creates the task
 * store and the image refresh helper as children, adds both panes to the stack, and connects store
 * image changes to the reload, task changes to the tab titles, prompt model changes to the task
 * pane's prompts, and the view model's selection, pack and state signals to followSelection and
 * followState. m_bound holds the id of the folder currently bound, with 0 for none;
 * loadTaskPrompts fetches that folder's prompts, and a counter together with the bound id discards
 * answers that arrive late.
 */
#include "UI/ImagePacks/PackGenerationTabs.h"

#include "Core/APIError.h"
#include "Core/Services/ImagePackGenServices.h"
#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "Features/ImagePacks/PackImagesRefresh.h"
#include "Features/ImagePacks/PackPromptsModel.h"
#include "Features/ImagePacks/PackTasksStore.h"
#include "UI/Form/FormTabs.h"
#include "UI/ImagePacks/PackPromptsPane.h"
#include "UI/ImagePacks/PackTasksPane.h"

#include <QPointer>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

// The folder list, then the shown folder's images.
QCoro::Task<void> reloadGeneratedImages(QPointer<ImagePacksViewModel> vm)
{
    // The view model may be destroyed during either await, so it is checked before each step;
    // items load only after the folder list has finished.
    if (!vm)
        co_return;
    QCoro::Task<void> packs = vm->loadPacks();
    co_await std::move(packs);
    if (!vm)
        co_return;
    QCoro::Task<void> items = vm->loadItems();
    co_await std::move(items);
}

} // namespace

PackGenerationTabs::PackGenerationTabs(ImagePacksViewModel *vm, FormTabs *tabs, QStackedWidget *stack, QObject *parent)
    : QObject(parent)
    , m_vm(vm)
    , m_tabs(tabs)
    , m_store(new PackTasksStore(this))
    , m_refresh(new PackImagesRefresh(this))
{
    m_prompts = new PackPromptsPane(m_store, stack);
    m_tasks = new PackTasksPane(m_store, stack);
    stack->addWidget(m_prompts);
    stack->addWidget(m_tasks);

    QPointer<ImagePacksViewModel> guard(vm);
    // The closure captures a guarded pointer, so a run after the view model is gone ends at the
    // first check.
    m_refresh->setRun([guard] { return reloadGeneratedImages(guard); });
    connect(m_store, &PackTasksStore::imagesChanged, m_refresh, &PackImagesRefresh::request);
    connect(m_store, &PackTasksStore::tasksChanged, this, &PackGenerationTabs::refreshTitles);
    m_prompts->setOnSubmitted([guard] {
        if (guard)
            guard->setDetailTab(2); // the task list comes into view
    });
    // Prompts saved or imported in the prompt tab name the task chips too.
    connect(m_prompts->model(), &PackPromptsModel::changed, this, [this] {
        // Only prompts of the bound folder, and only a non-empty list, replace the task pane's
        // prompts, so a stale or empty list never clears the chip titles.
        if (m_prompts->model()->packId() == m_bound && !m_prompts->model()->prompts().isEmpty())
            m_tasks->setPrompts(m_prompts->model()->prompts());
    });

    connect(vm, &ImagePacksViewModel::selectedPackChanged, this, &PackGenerationTabs::followSelection);
    connect(vm, &ImagePacksViewModel::packsChanged, this, &PackGenerationTabs::followSelection);
    connect(vm, &ImagePacksViewModel::stateChanged, this, &PackGenerationTabs::followState);
    // The initial calls bring the panes, store and titles in line with the state at construction.
    followSelection();
    followState();
    refreshTitles();
}

QString PackGenerationTabs::tasksTitle(qsizetype active)
{
    // For example 0 active tasks give "生图任务" and 3 give "生图任务（3）".
    if (active == 0)
        return u"生图任务"_s;
    return u"生图任务（"_s + QString::number(active) + u"）"_s;
}

void PackGenerationTabs::followSelection()
{
    const std::optional<ImagePack> pack = m_vm->pack();
    // No folder maps to 0, which is also m_bound's starting value, so with no folder at
    // construction followSelection returns without touching the store.
    const qint64 id = pack ? pack->id : 0;
    if (id == m_bound) {
        if (pack)
            m_prompts->setPack(id, pack->name); // a rename
        return;
    }
    m_bound = id;
    // The previous folder's prompt titles are cleared before anything is loaded for the new
    // folder.
    m_tasks->setPrompts({});
    if (!pack) {
        // No folder left: nothing to follow, the polling ends.
        m_store->unbind();
        m_prompts->setPack(0, QString());
        return;
    }
    m_prompts->setPack(id, pack->name);
    m_store->bind(id);
    // Prompts load right away only while tab 1 or 2 shows; otherwise followState loads them when
    // one of those tabs comes into view.
    if (m_vm->detailTab() == 1 || m_vm->detailTab() == 2)
        loadTaskPrompts();
}

void PackGenerationTabs::followState()
{
    // Image counts are passed to the prompt pane on every state change.
    m_prompts->setImageCounts(PackPromptsModel::imageCounts(m_vm->items()));
    const int tab = m_vm->detailTab();
    const bool generationTab = tab == 1 || tab == 2;
    const bool wasGenerationTab = m_lastTab == 1 || m_lastTab == 2;
    m_lastTab = tab;
    // Prompts load only when entering tab 1 or 2 from another tab: 0 to 1 loads, 1 to 2 does not.
    if (generationTab && !wasGenerationTab)
        loadTaskPrompts();
}

void PackGenerationTabs::refreshTitles()
{
    m_tabs->setTitles({u"图片列表"_s, u"提示词列表"_s, tasksTitle(m_store->active().size())});
}

QCoro::Task<void> PackGenerationTabs::loadTaskPrompts()
{
    // The folder is captured before the await, so the answer can be compared with the folder bound
    // when it arrives; ids below 1 mean no folder.
    const qint64 packId = m_bound;
    if (packId < 1)
        co_return;
    QPointer<PackGenerationTabs> self(this);
    // Each call takes a new number, and only the answer of the latest call is applied.
    const quint64 load = ++m_promptLoads;
    std::optional<QList<PackPrompt>> answer;
    try {
        QCoro::Task<QList<PackPrompt>> request = API::packPrompts(packId);
        answer = co_await std::move(request);
    } catch (const APIError &) {
        // Silent: the chips keep the titles they had.
    }
    // The answer is dropped if this object is gone, the request threw APIError, a newer load
    // started, or another folder is bound by now.
    if (!self || !answer || load != m_promptLoads || packId != m_bound)
        co_return;
    m_tasks->setPrompts(*answer);
}
