/*
 * Builds the generation sheet as a FormPage with three rows: the target folder's name, a flow of
 * prompt chips, and an integer input for images per prompt with a total hint. The count is
 * mirrored between the input and PackPromptsModel: edits go into the model, and the model's
 * changed signal calls refresh, which reads the count back and updates the hint, the save-disabled
 * state and the saving state. submit hands the prompts and two callbacks to the model and shows
 * any returned failure as the page's error; closing goes through the page context or
 * dismissRequested.
 */
#include "UI/ImagePacks/PackGeneratePage.h"

#include "Features/ImagePacks/PackPromptsModel.h"
#include "Models/NamedColor.h"
#include "UI/Form/FormFlowLayout.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormText.h"
#include "UI/ImagePacks/GenCapsule.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/PlainText.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PackGeneratePage::PackGeneratePage(PackPromptsModel *model, const QList<PackPrompt> &prompts, const QString &packName,
                                   std::function<void()> onSubmitted, QWidget *parent)
    : FormPage(u"生成图片"_s, parent)
    , m_model(model)
    , m_prompts(prompts)
    , m_onSubmitted(std::move(onSubmitted))
{
    setObjectName(u"PackGeneratePage"_s);
    setSaveTitle(u"开始生成"_s);
    setCancelTitle(u"取消"_s);
    setMinimumSize(620, 360);

    auto *target = new QWidget;
    auto *targetLayout = new QVBoxLayout(target);
    targetLayout->setContentsMargins(0, 7, 0, 0);
    auto *name = new QLabel(packName);
    name->setObjectName(u"generateTarget"_s);
    PlainText::setPlain(name);
    name->setFont(FormStyle::font(13.5));
    targetLayout->addWidget(name);
    addRow(new FormRow(u"目标文件夹"_s, false, QString(), target));

    auto *chips = new QWidget;
    auto *flow = new FormFlowLayout(8, 8, chips);
    flow->setContentsMargins(0, 4, 0, 0);
    const QColor purple = NamedColor::purple();
    for (const PackPrompt &p : std::as_const(m_prompts)) {
        auto *chip = new GenCapsule(PackPromptsModel::chipText(p.id, p.title), 12.5, QFont::Normal, purple,
                                    FormStyle::withAlpha(purple, 0.1), QMargins(9, 4, 9, 4));
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    addRow(new FormRow(u"提示词"_s, false, u"共 "_s + QString::number(m_prompts.size()) + u" 条"_s, chips));

    // Without a model the input starts at 1 and refresh then takes the input's own value as the
    // count.
    const qint64 count = m_model ? m_model->count() : 1;
    m_count = new FormIntInput(count, 1, PackPromptsModel::kMaxCount, u"张"_s, 180);
    m_countRow = new FormRow(u"每条张数"_s, false, PackPromptsModel::totalHint(m_prompts.size(), count), m_count);
    addRow(m_countRow);
    // The model is updated before refresh, because refresh reads the count from the model whenever
    // one exists.
    connect(m_count, &FormIntInput::valueChanged, this, [this](qint64 value) {
        if (m_model)
            m_model->setCount(value);
        refresh();
    });
    if (m_model)
        connect(m_model, &PackPromptsModel::changed, this, &PackGeneratePage::refresh);

    setOnCancel([this] { closeSheet(); });
    setOnSave([this] { submit(); });
    refresh();
}

void PackGeneratePage::refresh()
{
    const qint64 count = m_model ? m_model->count() : m_count->value();
    // The input is written only when it differs from the count refresh settled on.
    if (m_count->value() != count)
        m_count->setValue(count);
    // The hint label is guarded because the row may not have one.
    if (m_countRow->hint())
        m_countRow->hint()->setText(PackPromptsModel::totalHint(m_prompts.size(), count));
    // The total check uses the prompt count and the per-prompt count, e.g. 6 prompts at 20 each is
    // 120 images.
    setSaveDisabled(!PackPromptsModel::canGenerate(m_prompts.size(), count));
    setSaving(m_model && m_model->isSubmitting());
}

void PackGeneratePage::closeSheet()
{
    // The page context's close action is used when one exists; otherwise the owner is asked
    // through dismissRequested.
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
    else
        Q_EMIT dismissRequested();
}

QCoro::Task<void> PackGeneratePage::submit()
{
    // Without a model, or while a submission runs, a second save does nothing.
    if (!m_model || m_model->isSubmitting())
        co_return;
    // Guarded pointers are used because the page or the model may be destroyed while the coroutine
    // is suspended; closing calls closeSheet only if the page still exists.
    QPointer<PackGeneratePage> self(this);
    QPointer<PackPromptsModel> model = m_model;
    std::function<void()> closing = [self] {
        if (self)
            self->closeSheet();
    };
    QCoro::Task<std::optional<QString>> request = model->submit(m_prompts, closing, m_onSubmitted);
    const std::optional<QString> failure = co_await std::move(request);
    // After the await, `this` may be gone, so the page is reached only after self is checked.
    if (!self)
        co_return;
    // A nullopt result sets an empty error text.
    setError(failure.value_or(QString()));
}
