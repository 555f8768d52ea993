/*
 * Keeps one folder's prompt rows with filtering, paging and a selection that spans pages, and
 * wraps the prompt API calls. Every mutation emits changed, and views work out their rows through
 * filtered, shownPage and paged on each read. Loads are tagged with m_loadGeneration, so reset and
 * newer loads discard older answers, and each coroutine checks a QPointer after every wait.
 * prepareGenerate snapshots the selection so that cancelGenerate can restore it until submit
 * succeeds.
 */
#include "Features/ImagePacks/PackPromptsModel.h"

#include "Core/APIError.h"
#include "Core/Services/ImagePackGenServices.h"
#include "Features/ImagePacks/PackTasksStore.h"
#include "Models/Lenient.h"
#include "Models/Blanks.h"

#include <QTextBoundaryFinder>

#include <QCoroFuture>

#include <algorithm>

#include <utility>

using namespace Qt::StringLiterals;

PackPromptsModel::PackPromptsModel(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<void> PackPromptsModel::setPack(qint64 packId, QString packName)
{
    m_packId = packId;
    m_packName = packName;
    // The id is stored before reset, so the load that reset starts fetches the new folder.
    QCoro::Task<void> fresh = reset();
    co_await std::move(fresh);
}

void PackPromptsModel::setPackName(const QString &name)
{
    if (m_packName == name)
        return;
    m_packName = name;
    Q_EMIT changed();
}

void PackPromptsModel::setImageCounts(const QHash<qint64, qint64> &counts)
{
    m_imageCounts = counts;
    Q_EMIT changed();
}

QHash<qint64, qint64> PackPromptsModel::imageCounts(const QList<ImagePackItem> &items)
{
    QHash<qint64, qint64> counts;
    for (const ImagePackItem &item : items) {
        // Items without a prompt id are not counted.
        if (item.promptId)
            ++counts[*item.promptId];
    }
    return counts;
}

void PackPromptsModel::setDraftQuery(const QString &text)
{
    m_draftQuery = text; // applies only through "查询"
}

void PackPromptsModel::setNoQuery(const QString &text)
{
    m_noQuery = text;
    // The number filter applies at once and can shrink the rows, so paging restarts at the first
    // page.
    m_page = 0;
    Q_EMIT changed();
}

void PackPromptsModel::applyQuery()
{
    m_query = m_draftQuery;
    m_page = 0;
    Q_EMIT changed();
}

void PackPromptsModel::resetQuery()
{
    m_noQuery.clear();
    m_draftQuery.clear();
    m_query.clear();
    m_page = 0;
    Q_EMIT changed();
}

void PackPromptsModel::setPage(int page)
{
    m_page = std::max(0, page);
    // There is no upper clamp here; shownPage caps the value when it is read.
    Q_EMIT changed();
}

void PackPromptsModel::setPageSize(int size)
{
    m_pageSize = std::max(1, size);
    m_page = 0;
    Q_EMIT changed();
}

QList<PackPrompt> PackPromptsModel::filtered() const
{
    // The keyword matches title or content, ignoring case. The number filter drops '#' and
    // compares whole texts, so "#12" and "12" both match id 12, while "1" does not.
    const QString keyword = Blanks::trimmed(m_query).toLower();
    const QString number = Blanks::trimmed(m_noQuery).remove(u'#');
    QList<PackPrompt> out;
    for (const PackPrompt &p : m_prompts) {
        if (!number.isEmpty() && QString::number(p.id) != number)
            continue;
        if (!keyword.isEmpty() && !p.title.toLower().contains(keyword) && !p.content.toLower().contains(keyword))
            continue;
        out.append(p);
    }
    return out;
}

int PackPromptsModel::pageCount() const
{
    const qsizetype n = filtered().size();
    // Ceiling division with at least one page: 25 rows at 10 per page give (25+9)/10 = 3, and 0
    // rows still give 1.
    return std::max<int>(1, int((n + m_pageSize - 1) / m_pageSize));
}

int PackPromptsModel::shownPage() const
{
    // m_page may lie past the range after filtering; a stored page 4 with 3 pages shows page 2.
    return std::min(m_page, pageCount() - 1);
}

QList<PackPrompt> PackPromptsModel::paged() const
{
    const QList<PackPrompt> rows = filtered();
    const qsizetype start = qsizetype(shownPage()) * m_pageSize;
    // mid returns fewer rows on the last page: 25 rows on page 2 start at 20 and give 5.
    return rows.mid(start, m_pageSize);
}

QList<int> PackPromptsModel::pageNumbers() const
{
    return pageNumbers(pageCount(), shownPage());
}

QList<int> PackPromptsModel::pageNumbers(int pageCount, int current)
{
    QList<int> out;
    // Up to seven pages are all listed, with no gaps.
    if (pageCount <= 7) {
        for (int i = 0; i < pageCount; ++i)
            out.append(i);
        return out;
    }
    // Marks the first and last pages and the pages around current. With 10 pages and current 5
    // this gives 0, 4, 5, 6, 9, shown as 0, -1, 4, 5, 6, -1, 9.
    QList<int> marks{0, pageCount - 1, current - 1, current, current + 1};
    // Neighbours outside the range are removed, and duplicates collapse. With 10 pages and current
    // 0 the result is 0, 1, -1, 9.
    marks.removeIf([pageCount](int v) { return v < 0 || v > pageCount - 1; });
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    int previous = -1;
    for (int v : std::as_const(marks)) {
        // A -1 marker goes in only where two marks skip at least one page; adjacent marks such as
        // 4 and 5 join directly.
        if (previous >= 0 && v - previous > 1)
            out.append(-1);
        out.append(v);
        previous = v;
    }
    return out;
}

void PackPromptsModel::previousPage()
{
    // From the page shown, not the one stored: after the list shrank the
    // first press already moves.
    m_page = std::max(0, shownPage() - 1);
    Q_EMIT changed();
}

void PackPromptsModel::nextPage()
{
    // Clamped to the last page, so on the last page nothing moves.
    m_page = std::min(pageCount() - 1, shownPage() + 1);
    Q_EMIT changed();
}

void PackPromptsModel::jump(const QString &text)
{
    // The input is 1-based and m_page is 0-based: "3" stores 2, and "99" with 5 pages stores 4.
    const std::optional<qint64> value = Lenient::parseStrictInt(text);
    if (value && *value > 0) {
        m_page = int(std::min<qint64>(pageCount(), *value) - 1);
        Q_EMIT changed();
    }
}

void PackPromptsModel::setSelected(qint64 id, bool on)
{
    if (on)
        m_selected.insert(id);
    else
        m_selected.remove(id);
    Q_EMIT changed();
}

void PackPromptsModel::clearSelection()
{
    m_selected.clear();
    Q_EMIT changed();
}

bool PackPromptsModel::pageFullySelected() const
{
    const QList<PackPrompt> rows = paged();
    // An empty page counts as not fully selected, so the header box stays unchecked.
    if (rows.isEmpty())
        return false;
    return std::all_of(rows.cbegin(), rows.cend(), [this](const PackPrompt &p) { return m_selected.contains(p.id); });
}

void PackPromptsModel::setPageSelected(bool on)
{
    // Only the rows of the shown page change; selections on other pages, or hidden by filters,
    // stay.
    for (const PackPrompt &p : paged()) {
        if (on)
            m_selected.insert(p.id);
        else
            m_selected.remove(p.id);
    }
    Q_EMIT changed();
}

QString PackPromptsModel::generateTitle() const
{
    // An empty selection means every prompt will be generated, as prepareGenerate does.
    if (m_selected.isEmpty())
        return u"生成全部"_s;
    return u"生成所选（"_s + QString::number(m_selected.size()) + u"）"_s;
}

void PackPromptsModel::setNotice(const std::optional<QString> &text)
{
    m_notice = text;
    Q_EMIT changed();
}

void PackPromptsModel::setErrorText(const std::optional<QString> &text)
{
    m_errorText = text;
    Q_EMIT changed();
}

QString PackPromptsModel::statusText() const
{
    // An error hides any notice until it is cleared.
    if (m_errorText)
        return *m_errorText;
    return m_notice.value_or(QString());
}

QCoro::Task<void> PackPromptsModel::reset()
{
    m_prompts.clear();
    m_selected.clear();
    m_page = 0;
    m_query.clear();
    m_draftQuery.clear();
    m_noQuery.clear();
    // loadPrompts returns early when m_packId is below 1, so in that case this increment alone
    // stops a pending answer from filling the table.
    ++m_loadGeneration; // an answer for the previous folder is dropped
    Q_EMIT changed();
    QCoro::Task<void> first = loadPrompts();
    co_await std::move(first);
}

QCoro::Task<void> PackPromptsModel::loadPrompts()
{
    // An id below 1 means no folder: nothing loads and the table stays as reset left it.
    if (m_packId < 1)
        co_return;
    QPointer<PackPromptsModel> self(this);
    const quint64 generation = ++m_loadGeneration;
    std::optional<QList<PackPrompt>> answer;
    try {
        QCoro::Task<QList<PackPrompt>> request = API::packPrompts(m_packId);
        answer = co_await std::move(request);
    } catch (const APIError &) {
        // Silent: the table keeps its rows.
    }
    // A newer load or a reset since this request leaves the rows to that newer state.
    if (!self || !answer || generation != m_loadGeneration)
        co_return;
    m_prompts = *answer;
    QSet<qint64> present;
    for (const PackPrompt &p : std::as_const(m_prompts))
        present.insert(p.id);
    // Selected ids whose prompts are no longer in the answer are dropped, so counts and generation
    // use only loaded rows.
    m_selected.intersect(present);
    Q_EMIT changed();
}

QCoro::Task<void> PackPromptsModel::remove(PackPrompt prompt)
{
    QPointer<PackPromptsModel> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::deletePackPrompt(prompt.id);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    // On failure the rows and the selection stay; only the error text is set.
    if (failure) {
        setErrorText(failure);
        co_return;
    }
    m_selected.remove(prompt.id);
    QCoro::Task<void> refresh = loadPrompts();
    co_await std::move(refresh);
}

QCoro::Task<void> PackPromptsModel::deleteSelected()
{
    QPointer<PackPromptsModel> self(this);
    // The selection is copied and sorted first, so deletions go in ascending id order and changes
    // to m_selected during the waits do not affect the loop.
    QList<qint64> ids(m_selected.cbegin(), m_selected.cend());
    std::sort(ids.begin(), ids.end());
    int deleted = 0;
    int failed = 0;
    for (qint64 id : std::as_const(ids)) {
        bool ok = true;
        try {
            QCoro::Task<void> request = API::deletePackPrompt(id);
            co_await std::move(request);
        } catch (const APIError &) {
            ok = false;
        }
        if (!self)
            co_return;
        if (ok)
            ++deleted;
        else
            ++failed;
    }
    // For example, 3 deleted and 1 refused give "已删除 3 条，1 条失败".
    QString text = u"已删除 "_s + QString::number(deleted) + u" 条"_s;
    if (failed > 0)
        text += u"，"_s + QString::number(failed) + u" 条失败"_s;
    m_notice = text;
    // The whole selection clears, including ids whose deletion failed.
    m_selected.clear();
    Q_EMIT changed();
    QCoro::Task<void> refresh = loadPrompts();
    co_await std::move(refresh);
}

QString PackPromptsModel::storedPrompt(const QString &content)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, content);
    int characters = 0;
    qsizetype end = 0;
    // Counts grapheme clusters, not UTF-16 units, so emoji and combining marks are never split; a
    // text within the limit comes back whole.
    while (characters < kPromptLimit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return content;
        end = next;
        ++characters;
    }
    // end is the boundary after the kPromptLimit-th cluster.
    return content.left(end);
}

bool PackPromptsModel::canSave(const QString &content)
{
    // Content made only of whitespace cannot be saved.
    return !content.trimmed().isEmpty();
}

QString PackPromptsModel::editorTitle(std::optional<qint64> promptId)
{
    return promptId ? u"编辑提示词 #"_s + QString::number(*promptId) : u"添加提示词"_s;
}

QCoro::Task<std::optional<QString>> PackPromptsModel::save(std::optional<qint64> promptId, QString title,
                                                         QString content)
{
    QPointer<PackPromptsModel> self(this);
    std::optional<QString> failure;
    try {
        // The content is cut by storedPrompt before sending; the title goes unchanged.
        QCoro::Task<void> request = API::savePackPrompt(m_packId, promptId, title, storedPrompt(content));
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    // Even when the model is gone, the failure, if any, still goes back to the caller.
    if (!self)
        co_return failure;
    if (failure)
        co_return failure;
    QCoro::Task<void> refresh = loadPrompts();
    co_await std::move(refresh);
    co_return std::nullopt;
}

void PackPromptsModel::setCount(qint64 count)
{
    // Clamped to 1..kMaxCount: 0 becomes 1 and 50 becomes 20.
    m_count = std::clamp<qint64>(count, 1, kMaxCount);
    Q_EMIT changed();
}

void PackPromptsModel::prepareGenerate()
{
    // The snapshot is taken before the selection is filled, so cancelGenerate restores an empty
    // selection when nothing was picked.
    m_selectedBeforeGenerate = m_selected;
    if (m_selected.isEmpty()) {
        for (const PackPrompt &p : std::as_const(m_prompts))
            m_selected.insert(p.id);
    }
    m_count = 1;
    Q_EMIT changed();
}

void PackPromptsModel::cancelGenerate()
{
    if (!m_selectedBeforeGenerate)
        return;
    // exchange clears the snapshot, so a second cancel does nothing.
    m_selected = *std::exchange(m_selectedBeforeGenerate, std::nullopt);
    Q_EMIT changed();
}

QList<PackPrompt> PackPromptsModel::generationPrompts() const
{
    QList<PackPrompt> out;
    for (const PackPrompt &p : m_prompts) {
        if (m_selected.contains(p.id))
            out.append(p);
    }
    return out;
}

bool PackPromptsModel::canGenerate(qsizetype prompts, qint64 count)
{
    // For example, 30 prompts at 3 each make 90 and pass, while 30 at 4 make 120 and fail.
    return prompts > 0 && total(prompts, count) <= kMaxImages;
}

QString PackPromptsModel::totalHint(qsizetype prompts, qint64 count)
{
    const qint64 t = total(prompts, count);
    return u"总共 "_s + QString::number(t) + u" 张"_s
           + (t <= kMaxImages ? u"；后台运行，无需等待，可随时停止"_s : u"，单次任务最多 100 张"_s);
}

QString PackPromptsModel::chipText(qint64 id, const QString &title)
{
    const QString mark = u"#"_s + QString::number(id);
    return title.isEmpty() ? mark : mark + u' ' + title;
}

QCoro::Task<std::optional<QString>> PackPromptsModel::submit(QList<PackPrompt> prompts,
                                                           std::function<void()> onAccepted,
                                                           std::function<void()> onSubmitted)
{
    QPointer<PackPromptsModel> self(this);
    // m_submitting stays true through the store reload and onSubmitted, and is reset only after
    // those or on failure.
    m_submitting = true;
    Q_EMIT changed();
    QList<qint64> ids;
    for (const PackPrompt &p : std::as_const(prompts))
        ids.append(p.id);
    std::optional<QString> failure;
    try {
        QCoro::Task<void> request = API::generatePackImages(m_packId, ids, m_count);
        co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return failure;
    if (failure) {
        m_submitting = false;
        Q_EMIT changed();
        co_return failure;
    }
    // Sent: closing the sheet now keeps what the request did.
    m_selectedBeforeGenerate.reset();
    // onAccepted may destroy this model, hence the check after it.
    if (onAccepted)
        onAccepted();
    if (!self)
        co_return std::nullopt;
    m_selected.clear();
    m_errorText.reset();
    Q_EMIT changed();
    // Skipped when no store was set or the store has been destroyed.
    if (m_store) {
        QPointer<PackTasksStore> store = m_store;
        QCoro::Task<void> refresh = store->load();
        co_await std::move(refresh);
        if (!self)
            co_return std::nullopt;
    }
    if (onSubmitted)
        onSubmitted();
    if (!self)
        co_return std::nullopt;
    m_submitting = false;
    Q_EMIT changed();
    co_return std::nullopt;
}

QCoro::Task<void> PackPromptsModel::importFile(QString path)
{
    QPointer<PackPromptsModel> self(this);
    // Read and decoded on the thread pool.
    QFuture<PromptFiles::ImportPlan> reading = PromptFiles::planLater(path);
    const PromptFiles::ImportPlan plan = co_await reading;
    if (!self)
        co_return;
    // importPlan handles a plan that failed, so an unreadable file still shows its error.
    QCoro::Task<void> sending = importPlan(plan);
    co_await std::move(sending);
}

QCoro::Task<void> PackPromptsModel::importPlan(PromptFiles::ImportPlan plan)
{
    // A plan that failed to read or decode sets the error text and sends nothing.
    if (!plan.ok()) {
        setErrorText(plan.error);
        co_return;
    }
    QPointer<PackPromptsModel> self(this);
    std::optional<QString> message;
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> request = API::importPackPrompts(m_packId, plan.text, plan.items);
        message = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    if (failure) {
        setErrorText(failure);
        co_return;
    }
    // The server's message becomes the notice, and any earlier error is cleared so that the notice
    // shows.
    m_notice = message;
    m_errorText.reset();
    Q_EMIT changed();
    QCoro::Task<void> refresh = loadPrompts();
    co_await std::move(refresh);
}

QCoro::Task<std::optional<QString>> PackPromptsModel::fetchExport()
{
    QPointer<PackPromptsModel> self(this);
    std::optional<API::PromptExport> answer;
    std::optional<QString> failure;
    try {
        QCoro::Task<API::PromptExport> request = API::exportPackPrompts(m_packId);
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        setErrorText(failure);
        co_return std::nullopt;
    }
    // An empty export sets an error instead of returning empty text, so nothing is saved.
    if (answer->count < 1) {
        setErrorText(u"还没有提示词可导出"_s);
        co_return std::nullopt;
    }
    // Clears any earlier error before the text is handed over.
    setErrorText(std::nullopt);
    co_return answer->text;
}

void PackPromptsModel::exportWritten(const QString &error)
{
    // An empty error string means the file was written.
    if (error.isEmpty())
        setNotice(u"已导出"_s);
    else
        setErrorText(error);
}
