#pragma once

#include "Features/ImagePacks/PackTasksStore.h"
#include "Features/ImagePacks/PromptFiles.h"
#include "Models/ImagePack.h"
#include "Models/PackPrompt.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>


// The prompt table of one image folder: its prompts, the number and keyword
// filters, paging, the selection (which spans pages and filters), deleting,
// saving, the generation request, import and export.
//
// The keyword applies only through `applyQuery` ("查询"); the number filter on
// every change. `page` is kept as set; the shown page is `shownPage`, never
// past the last one, and the pager steps from the shown page. The status
// line shows `errorText` when set, else `notice`.
class PackPromptsModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultPageSize = 10;
    static constexpr int kPromptLimit = 2000; // characters kept of a prompt
    static constexpr int kTitleLimit = 80;    // advisory: the counter only
    static constexpr qint64 kMaxImages = 100; // per generation request
    static constexpr qint64 kMaxCount = 20;   // images per prompt

    explicit PackPromptsModel(QObject *parent = nullptr);

    // Inputs.
    qint64 packId() const { return m_packId; }
    QString packName() const { return m_packName; }
    // A new folder resets the table (filters, selection, page) and loads.
    QCoro::Task<void> setPack(qint64 packId, QString packName);
    void setPackName(const QString &name);
    void setStore(PackTasksStore *store) { m_store = store; }
    PackTasksStore *store() const { return m_store; }
    // Generated images per prompt id, from the folder's images.
    void setImageCounts(const QHash<qint64, qint64> &counts);
    qint64 imageCount(qint64 promptId) const { return m_imageCounts.value(promptId); }
    // The number of images per prompt id among a folder's images.
    static QHash<qint64, qint64> imageCounts(const QList<ImagePackItem> &items);

    const QList<PackPrompt> &prompts() const { return m_prompts; }
    QString query() const { return m_query; }
    QString draftQuery() const { return m_draftQuery; }
    void setDraftQuery(const QString &text);
    QString noQuery() const { return m_noQuery; }
    void setNoQuery(const QString &text);
    void applyQuery();
    void resetQuery();

    int page() const { return m_page; }
    void setPage(int page);
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size);

    QList<PackPrompt> filtered() const;
    int pageCount() const;
    int shownPage() const;
    QList<PackPrompt> paged() const;
    QList<int> pageNumbers() const;
    // The page-number row for `pageCount` pages with `current` shown; -1 is "…".
    static QList<int> pageNumbers(int pageCount, int current);
    bool canGoPrevious() const { return shownPage() > 0; }
    bool canGoNext() const { return shownPage() < pageCount() - 1; }
    void previousPage();
    void nextPage();
    // The jump input on Return: a decimal integer above 0 goes to that page
    // (the last page at most); anything else changes nothing.
    void jump(const QString &text);

    const QSet<qint64> &selected() const { return m_selected; }
    bool isSelected(qint64 id) const { return m_selected.contains(id); }
    void setSelected(qint64 id, bool on);
    void clearSelection();
    // The header box: every row of the shown page is selected.
    bool pageFullySelected() const;
    void setPageSelected(bool on);
    QString generateTitle() const;

    std::optional<QString> notice() const { return m_notice; }
    std::optional<QString> errorText() const { return m_errorText; }
    void setNotice(const std::optional<QString> &text);
    void setErrorText(const std::optional<QString> &text);
    // What the status line shows, and whether it is the error.
    QString statusText() const;
    bool statusIsError() const { return m_errorText.has_value(); }

    // Loading and deleting.
    QCoro::Task<void> reset();
    QCoro::Task<void> loadPrompts();
    QCoro::Task<void> remove(PackPrompt prompt);
    // Deletes the selection of the moment one by one; "已删除 n 条" counts the
    // prompts really deleted, with "，k 条失败" when some were refused.
    QCoro::Task<void> deleteSelected();

    // Editing: the text stored is the first 2000 user-perceived characters.
    static QString storedPrompt(const QString &content);
    static bool canSave(const QString &content);
    static QString editorTitle(std::optional<qint64> promptId);
    // Saves, then reloads; the error text on failure, none on success.
    QCoro::Task<std::optional<QString>> save(std::optional<qint64> promptId, QString title, QString content);

    // Generation.
    qint64 count() const { return m_count; }
    void setCount(qint64 count);
    bool isSubmitting() const { return m_submitting; }
    // "生成全部"/"生成所选": selects every prompt when none is, count back to 1.
    void prepareGenerate();
    // The generation sheet closed without sending: the selection is again
    // what it was before prepareGenerate().
    void cancelGenerate();
    // The selected prompts in list order (ids no loaded prompt has skipped).
    QList<PackPrompt> generationPrompts() const;
    static qint64 total(qsizetype prompts, qint64 count) { return qint64(prompts) * count; }
    static bool canGenerate(qsizetype prompts, qint64 count);
    static QString totalHint(qsizetype prompts, qint64 count);
    // A chip of the generation sheet and the task cards: "#7 标题" or "#7".
    static QString chipText(qint64 id, const QString &title);
    // Sends the request; on success, in this order: `onAccepted` (the sheet
    // closes), the selection empties, the error clears, the store reloads,
    // then `onSubmitted` runs. The error text otherwise (nothing changes).
    QCoro::Task<std::optional<QString>> submit(QList<PackPrompt> prompts, std::function<void()> onAccepted,
                                               std::function<void()> onSubmitted);

    // Import and export.
    QCoro::Task<void> importFile(QString path);
    QCoro::Task<void> importPlan(PromptFiles::ImportPlan plan);
    // Fetches the export; its text when there is something to save.
    QCoro::Task<std::optional<QString>> fetchExport();
    void exportWritten(const QString &error);

Q_SIGNALS:
    void changed();

private:
    qint64 m_packId = 0;
    QString m_packName;
    QPointer<PackTasksStore> m_store;
    QHash<qint64, qint64> m_imageCounts;
    QList<PackPrompt> m_prompts;
    QString m_query;
    QString m_draftQuery;
    QString m_noQuery;
    int m_page = 0;
    int m_pageSize = kDefaultPageSize;
    QSet<qint64> m_selected;
    // The selection before the generation sheet opened, until it is sent.
    std::optional<QSet<qint64>> m_selectedBeforeGenerate;
    qint64 m_count = 1;
    bool m_submitting = false;
    std::optional<QString> m_notice;
    std::optional<QString> m_errorText;
    quint64 m_loadGeneration = 0;
};
