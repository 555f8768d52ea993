/*
 * Builds the prompt editor form and runs its save. The save button follows the model's canSave
 * check on the prompt text. Saving awaits the model's save coroutine and closes the sheet only
 * when no failure message comes back. Closing uses the page context's close action when one exists
 * and otherwise emits dismissRequested.
 */
#include "UI/ImagePacks/PackPromptEditPage.h"

#include "Features/ImagePacks/PackPromptsModel.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/PageContext.h"

using namespace Qt::StringLiterals;

PackPromptEditPage::PackPromptEditPage(PackPromptsModel *model, std::optional<qint64> promptId, const QString &title,
                                       const QString &content, QWidget *parent)
    : FormPage(PackPromptsModel::editorTitle(promptId), parent)
    , m_model(model)
    , m_promptId(promptId)
{
    setObjectName(u"PackPromptEditPage"_s);
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(680, 440);
    m_title = new FormInput(u"例如：封面图 - 蓝色背景"_s, title, PackPromptsModel::kTitleLimit, {}, 480);
    addRow(new FormRow(u"标题"_s, false, u"可选，仅用于区分"_s, m_title));
    m_content = new FormTextArea(u"描述想要的画面"_s, content, PackPromptsModel::kPromptLimit, 220, 480);
    addRow(new FormRow(u"提示词"_s, true, u"生成时原样传给生图接口"_s, m_content));
    // The initial state comes from the passed content; the connection below keeps it in step while
    // the prompt is edited.
    setSaveDisabled(!PackPromptsModel::canSave(content));
    connect(m_content, &FormTextArea::textChanged, this,
            [this](const QString &text) { setSaveDisabled(!PackPromptsModel::canSave(text)); });
    setOnCancel([this] { closeSheet(); });
    setOnSave([this] { save(); });
}

void PackPromptEditPage::closeSheet()
{
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
    else
        Q_EMIT dismissRequested();
}

QCoro::Task<void> PackPromptEditPage::save()
{
    // A save started while another is in flight, or after the model is gone, returns at once.
    if (isSaving() || !m_model)
        co_return;
    QPointer<PackPromptEditPage> self(this);
    setSaving(true);
    QCoro::Task<std::optional<QString>> request = m_model->save(m_promptId, m_title->text(), m_content->text());
    const std::optional<QString> failure = co_await std::move(request);
    // The page can be destroyed while the request is pending; self is null then, and no member may
    // be touched.
    if (!self)
        co_return;
    // Success passes an empty string, which clears the error line. A failure keeps its message and
    // leaves the sheet open with the fields intact.
    setError(failure.value_or(QString()));
    setSaving(false);
    if (!failure)
        closeSheet();
}
