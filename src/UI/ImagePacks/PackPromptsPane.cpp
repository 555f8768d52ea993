/*
 * Builds the prompt tab and keeps it in step with a PackPromptsModel it owns. The model's changed
 * signal triggers render, which rebuilds every table row and pager item and refreshes the buttons
 * and labels. Filter fields, pager controls, row signals and buttons all call into the model and
 * rely on that signal. At most one sheet (editor or generation) and one confirm box are open at a
 * time, held in guarded pointers that clear when they close. Import and export use replaceable
 * file choosers, and export waits for the model's fetch before opening the save panel.
 */
#include "UI/ImagePacks/PackPromptsPane.h"

#include "Features/ImagePacks/PackPromptsModel.h"
#include "Features/ImagePacks/PackTasksStore.h"
#include "Features/ImagePacks/PromptFiles.h"
#include "Models/NamedColor.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/ImagePacks/GenCardFrame.h"
#include "UI/ImagePacks/GenPagerButton.h"
#include "UI/ImagePacks/GenSymbol.h"
#include "UI/ImagePacks/GenTextButton.h"
#include "UI/ImagePacks/PackGeneratePage.h"
#include "UI/ImagePacks/PackPromptEditPage.h"
#include "UI/ImagePacks/PackPromptRow.h"
#include "UI/Look/ConfirmDialog.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Pages/SheetFrame.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QColor promptsPaneBackground(const QPalette &pal)
{
    // A fixed near-black or white fill, chosen by whether the palette is dark.
    return FormStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

QLabel *promptsPaneLabel(const QString &text, qreal px)
{
    auto *label = new QLabel(text);
    PlainText::setPlain(label);
    label->setFont(FormStyle::font(px));
    return label;
}

// The table's header row: the accent at 8 % behind it.
class PromptsHeaderRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FormStyle::accent(palette(), 0.08));
    }
};

QString defaultOpenPromptFile(QWidget *parent)
{
    // Returns an empty path when cancelled, which importFile treats as nothing to do.
    return QFileDialog::getOpenFileName(parent, u"导入提示词"_s, QString(),
                                        u"文本或 JSON (*.txt *.json *.text *.md *.csv)"_s);
}

QString defaultSavePromptFile(QWidget *parent, const QString &suggested)
{
    QFileDialog dialog(parent, u"导出提示词"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(u"JSON (*.json)"_s);
    dialog.setDefaultSuffix(u"json"_s);
    dialog.selectFile(suggested);
    // A cancelled dialog or an empty selection returns an empty path, and saveExport then writes
    // nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

PackPromptsPane::PackPromptsPane(PackTasksStore *store, QWidget *parent)
    : QWidget(parent)
    , m_model(new PackPromptsModel(this))
    , m_store(store)
    , m_openChooser(defaultOpenPromptFile)
    , m_saveChooser(defaultSavePromptFile)
{
    setObjectName(u"PackPromptsPane"_s);
    // The model gets the store before any load runs.
    m_model->setStore(store);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    column->addWidget(buildFilterCard());
    column->addWidget(buildMainCard());
    column->addStretch(1);
    scroll->setWidget(content);
    // Both fills are off so that this pane's own paintEvent background shows through the scroll
    // area.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // Connected after both cards are built, because render touches widgets from both.
    connect(m_model, &PackPromptsModel::changed, this, &PackPromptsPane::render);
    render();
}

QWidget *PackPromptsPane::buildFilterCard()
{
    auto *card = new GenCardFrame;
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(18);

    auto field = [](const QString &label, QWidget *input) {
        auto *holder = new QWidget;
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto *text = promptsPaneLabel(label, 13);
        text->setObjectName(u"promptFieldLabel"_s);
        layout->addWidget(text);
        layout->addWidget(input);
        return holder;
    };
    m_number = new FormInput(u"例如 12"_s, {}, std::nullopt, {}, 120);
    // Only the edit signal is forwarded; render writes the model's number back into this field
    // with setText.
    connect(m_number, &FormInput::textEdited, this, [this](const QString &t) { m_model->setNoQuery(t); });
    row->addWidget(field(u"编号："_s, m_number));
    m_keyword = new FormInput(u"标题 / 提示词内容"_s, {}, std::nullopt, {}, 240);
    // The keyword goes in as a draft; the query button applies it.
    connect(m_keyword, &FormInput::textEdited, this, [this](const QString &t) { m_model->setDraftQuery(t); });
    row->addWidget(field(u"关键词："_s, m_keyword));
    m_query = new FormButton(u"查询"_s, FormButton::Look::Plain, [this] { m_model->applyQuery(); });
    m_query->setPrimary(true);
    row->addWidget(m_query);
    // Both fields are cleared before the model resets, so the render that follows shows empty
    // inputs.
    m_reset = new FormButton(u"重置"_s, FormButton::Look::Plain, [this] {
        m_number->setText({});
        m_keyword->setText({});
        m_model->resetQuery();
    });
    row->addWidget(m_reset);
    row->addStretch(1);
    return card;
}

QWidget *PackPromptsPane::buildMainCard()
{
    auto *card = new GenCardFrame;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    // Action row.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_add = new FormButton(u"添加提示词"_s, FormButton::Look::Plain, [this] { openEditor(std::nullopt); });
    m_add->setPrimary(true);
    actions->addWidget(m_add);
    m_import = new FormButton(u"导入"_s, FormButton::Look::Plain, [this] { importFile(); });
    actions->addWidget(m_import);
    m_export = new FormButton(u"导出"_s, FormButton::Look::Plain, [this] { exportPrompts(); });
    actions->addWidget(m_export);
    auto *divider = new Hairline({.orientation = Qt::Vertical, .gap = 4});
    divider->setFixedHeight(18);
    actions->addWidget(divider);
    m_generate = new FormButton(u"生成全部"_s, FormButton::Look::Plain, [this] { openGenerate(); });
    actions->addWidget(m_generate);
    m_clearSelection = new GenTextButton(u"取消选择"_s, 13, [](const QPalette &p) { return FormStyle::secondary(p); });
    connect(m_clearSelection, &GenTextButton::clicked, this, [this] { m_model->clearSelection(); });
    actions->addWidget(m_clearSelection);
    m_deleteSelected = new FormButton(u"删除所选"_s, FormButton::Look::Plain, [this] { askDeleteSelected(); });
    m_deleteSelected->setDanger(true);
    actions->addWidget(m_deleteSelected);
    actions->addStretch(1);
    m_status = promptsPaneLabel({}, 12);
    m_status->setObjectName(u"promptsStatus"_s);
    actions->addWidget(m_status);
    column->addLayout(actions);

    // Table.
    auto *table = new QVBoxLayout;
    table->setSpacing(0);
    auto *header = new PromptsHeaderRow;
    header->setFixedHeight(42);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 0, 16, 0);
    headerRow->setSpacing(0);
    // A width of 0 means the stretching column: the holder gets no fixed width and a stretch of 1,
    // like the content cell in each row.
    auto cell = [headerRow](QWidget *w, int width) {
        auto *holder = new QWidget;
        auto *l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (width > 0)
            holder->setFixedWidth(width);
        headerRow->addWidget(holder, width > 0 ? 0 : 1);
    };
    m_pageCheck = new FormCheckbox;
    // Ticking the header box selects or clears the shown page through the model.
    connect(m_pageCheck, &FormCheckbox::clicked, this, [this](bool on) { m_model->setPageSelected(on); });
    cell(m_pageCheck, PackPromptRow::kColCheck);
    cell(promptsPaneLabel(u"编号"_s, 12.5), PackPromptRow::kColNo);
    cell(promptsPaneLabel(u"标题"_s, 12.5), PackPromptRow::kColTitle);
    cell(promptsPaneLabel(u"提示词内容"_s, 12.5), 0);
    cell(promptsPaneLabel(u"已生成"_s, 12.5), PackPromptRow::kColCount);
    cell(promptsPaneLabel(u"操作"_s, 12.5), PackPromptRow::kColOps);
    table->addWidget(header);
    // Filled by renderRows on every render.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(0);
    table->addLayout(m_rowsLayout);
    m_empty = new QWidget;
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 48, 0, 48);
    empty->setSpacing(8);
    empty->addWidget(new GenSymbol(u"text.badge.plus"_s, 30, [](const QPalette &p) { return FormStyle::tertiary(p); }),
                     0, Qt::AlignHCenter);
    m_emptyText = promptsPaneLabel({}, 13);
    m_emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyText);
    table->addWidget(m_empty);
    column->addLayout(table);

    // Pager.
    auto *pager = new QHBoxLayout;
    pager->setContentsMargins(0, 14, 0, 0);
    pager->setSpacing(12);
    pager->addStretch(1);
    m_total = promptsPaneLabel({}, 13);
    pager->addWidget(m_total);
    QList<FormSelect::Option> sizes;
    // Offers page sizes of 10, 20, 30 and 50; the option's value is the number itself.
    for (int n : {10, 20, 30, 50})
        sizes.append({n, QString::number(n) + u"条/页"_s});
    m_pageSize = new FormSelect(sizes, PackPromptsModel::kDefaultPageSize, u"请选择"_s, 110);
    connect(m_pageSize, &FormSelect::selectionChanged, this,
            [this](const QVariant &v) { m_model->setPageSize(v.toInt()); });
    pager->addWidget(m_pageSize);
    m_previous = new GenPagerButton(GenPagerButton::Kind::Previous);
    connect(m_previous, &GenPagerButton::clicked, this, [this] { m_model->previousPage(); });
    pager->addWidget(m_previous);
    m_pagesLayout = new QHBoxLayout;
    m_pagesLayout->setSpacing(4);
    pager->addLayout(m_pagesLayout);
    m_next = new GenPagerButton(GenPagerButton::Kind::Next);
    connect(m_next, &GenPagerButton::clicked, this, [this] { m_model->nextPage(); });
    pager->addWidget(m_next);
    auto *jump = new QHBoxLayout;
    jump->setSpacing(6);
    auto *jumpLead = promptsPaneLabel(u"前往"_s, 13);
    jumpLead->setObjectName(u"promptJumpLabel"_s);
    jump->addWidget(jumpLead);
    m_jump = new FormInput(QString(), {}, std::nullopt, {}, 54, Qt::AlignHCenter);
    // Return hands the raw text to the model and then clears the field, whether or not the model
    // accepted it.
    connect(m_jump->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        m_model->jump(m_jump->text());
        m_jump->setText({});
    });
    jump->addWidget(m_jump);
    auto *jumpTail = promptsPaneLabel(u"页"_s, 13);
    jumpTail->setObjectName(u"promptJumpLabel"_s);
    jump->addWidget(jumpTail);
    pager->addLayout(jump);
    column->addLayout(pager);
    return card;
}

void PackPromptsPane::setPack(qint64 packId, const QString &packName)
{
    // For the same folder the filters and page are kept and only the name changes; for another
    // folder both filter fields are cleared before the model loads the new prompts.
    if (packId == m_model->packId()) {
        m_model->setPackName(packName);
        return;
    }
    m_number->setText({});
    m_keyword->setText({});
    m_model->setPack(packId, packName);
}

void PackPromptsPane::setImageCounts(const QHash<qint64, qint64> &counts)
{
    m_model->setImageCounts(counts);
}

QStringList PackPromptsPane::pageLabels() const
{
    QStringList out;
    // Walks the items in layout order: number buttons give their text and gap labels give "…".
    for (QWidget *item : m_pageItems) {
        if (auto *button = qobject_cast<GenPagerButton *>(item))
            out.append(button->text());
        else if (auto *label = qobject_cast<QLabel *>(item))
            out.append(label->text());
    }
    return out;
}

void PackPromptsPane::render()
{
    const QPalette pal = palette();
    // Export and generation need at least one prompt; the selection actions appear only while
    // something is selected.
    const bool hasPrompts = !m_model->prompts().isEmpty();
    const bool anySelected = !m_model->selected().isEmpty();
    m_export->setEnabled(hasPrompts);
    m_generate->setText(m_model->generateTitle());
    m_generate->setEnabled(hasPrompts);
    // The generate title comes from the model and can change length, so the layout is told to
    // re-measure the button.
    m_generate->updateGeometry();
    m_clearSelection->setVisible(anySelected);
    m_deleteSelected->setVisible(anySelected);
    m_status->setText(m_model->statusText());
    FormStyle::setTextColor(m_status, m_model->statusIsError() ? NamedColor::red() : NamedColor::green());
    // Label colours are set explicitly, so each render (including one after a palette change)
    // recolours every label of this pane except the status line.
    for (QLabel *label : findChildren<QLabel *>()) {
        // Labels of this pane only, not of a sheet or dialog it opened.
        if (label != m_status && label->window() == window())
            FormStyle::setTextColor(label, FormStyle::secondary(pal));
    }
    // The model's number is written back only when it differs from the field.
    if (m_number->text() != m_model->noQuery())
        m_number->setText(m_model->noQuery());
    renderRows();
    renderPager();
}

void PackPromptsPane::renderRows()
{
    // Every render discards the old rows and builds new ones from the model's current page.
    for (PackPromptRow *row : std::as_const(m_rows))
        delete row;
    m_rows.clear();
    const QList<PackPrompt> rows = m_model->paged();
    for (const PackPrompt &p : rows) {
        // Each row takes its selected state and image count at build time.
        auto *row = new PackPromptRow(p, m_model->isSelected(p.id), m_model->imageCount(p.id));
        connect(row, &PackPromptRow::toggled, this, [this](qint64 id, bool on) { m_model->setSelected(id, on); });
        connect(row, &PackPromptRow::editRequested, this, [this](const PackPrompt &prompt) { openEditor(prompt); });
        // The delete handler holds a guarded copy of the model and does nothing once the model is
        // gone.
        QPointer<PackPromptsModel> model = m_model;
        connect(row, &PackPromptRow::deleteRequested, this, [model](const PackPrompt &prompt) {
            if (model)
                model->remove(prompt);
        });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    // The header box is on only when every prompt on the page is selected.
    m_pageCheck->setOn(m_model->pageFullySelected());
    // The empty state follows the filtered list; its text tells apart a folder with no prompts
    // from a filter with no matches.
    const bool empty = m_model->filtered().isEmpty();
    m_empty->setVisible(empty);
    m_emptyText->setText(m_model->prompts().isEmpty() ? u"还没有提示词，点「添加提示词」或「导入」"_s
                                                      : u"没有匹配的提示词"_s);
}

void PackPromptsPane::renderPager()
{
    // The total counts the filtered prompts, not all prompts of the folder.
    m_total->setText(u"共 "_s + QString::number(m_model->filtered().size()) + u" 条"_s);
    m_pageSize->setSelection(m_model->pageSize());
    m_previous->setEnabled(m_model->canGoPrevious());
    m_next->setEnabled(m_model->canGoNext());
    for (QWidget *item : std::as_const(m_pageItems))
        delete item;
    m_pageItems.clear();
    m_pageButtons.clear();
    // Page numbers are zero-based and shown plus one; a negative entry stands for a gap. For
    // example, the list 0, 1, -1, 9 with shown page 1 gives buttons "1", "2", a "…" label and
    // "10", with "2" marked current.
    const int shown = m_model->shownPage();
    for (int n : m_model->pageNumbers()) {
        if (n < 0) {
            auto *gap = promptsPaneLabel(u"…"_s, 13);
            FormStyle::setTextColor(gap, FormStyle::tertiary(palette()));
            m_pagesLayout->addWidget(gap);
            m_pageItems.append(gap);
            continue;
        }
        auto *button = new GenPagerButton(GenPagerButton::Kind::Number, QString::number(n + 1), n == shown);
        // n is captured by value so each button keeps its own page.
        connect(button, &GenPagerButton::clicked, this, [this, n] { m_model->setPage(n); });
        m_pagesLayout->addWidget(button);
        m_pageItems.append(button);
        m_pageButtons.append(button);
    }
}

SheetFrame *PackPromptsPane::openEditor(std::optional<PackPrompt> prompt)
{
    // An open sheet is returned instead of opening a second one.
    if (m_sheet)
        return m_sheet;
    auto *page = prompt ? new PackPromptEditPage(m_model, prompt->id, prompt->title, prompt->content)
                        : new PackPromptEditPage(m_model, std::nullopt, QString(), QString());
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Form);
    // Closed without sending: the prompts ticked for it are unticked again.
    const QPointer<PackPromptsModel> model(m_model);
    // Runs whenever the sheet is destroyed, whatever closed it.
    connect(m_sheet, &QObject::destroyed, this, [model] {
        if (model)
            model->cancelGenerate();
    });
    return m_sheet;
}

SheetFrame *PackPromptsPane::openGenerate()
{
    // Returns the open sheet, or null when there are no prompts.
    if (m_sheet || m_model->prompts().isEmpty())
        return m_sheet;
    // Prepared first, because the page below is built from the model's generation prompts.
    m_model->prepareGenerate();
    QPointer<PackPromptsPane> self(this);
    // m_onSubmitted is read when the page calls back, so a callback set later still applies; self
    // guards against the pane being gone by then.
    auto onSubmitted = [self] {
        if (self && self->m_onSubmitted)
            self->m_onSubmitted();
    };
    auto *page = new PackGeneratePage(m_model, m_model->generationPrompts(), m_model->packName(), onSubmitted);
    m_sheet = SheetFrame::present(this, page, SheetFrame::SizeClass::Form);
    // Closed without sending: the prompts ticked for it are unticked again.
    const QPointer<PackPromptsModel> model(m_model);
    connect(m_sheet, &QObject::destroyed, this, [model] {
        if (model)
            model->cancelGenerate();
    });
    return m_sheet;
}

void PackPromptsPane::askDeleteSelected()
{
    // Only one confirmation at a time, and none when nothing is selected.
    if (m_confirm || m_model->selected().isEmpty())
        return;
    QPointer<PackPromptsModel> model = m_model;
    // The count in the question is taken now; the confirm handler deletes whatever is selected
    // when it runs.
    m_confirm = ConfirmDialog::present(
        this, u"删除所选的 "_s + QString::number(m_model->selected().size()) + u" 条提示词？"_s,
        u"已经生成的图片不受影响。"_s, u"删除"_s, [model] {
            if (model)
                model->deleteSelected();
        });
}

void PackPromptsPane::importFile()
{
    // A missing chooser is treated like a cancelled one.
    const QString path = m_openChooser ? m_openChooser(this) : QString();
    if (path.isEmpty())
        return;
    m_model->importFile(path);
}

void PackPromptsPane::exportPrompts()
{
    QPointer<PackPromptsPane> self(this);
    QPointer<PackPromptsModel> model = m_model;
    // The lambda captures nothing and takes the pointers as parameters, so they are copied into
    // the coroutine frame and stay valid after exportPrompts returns.
    auto run = [](QPointer<PackPromptsPane> pane, QPointer<PackPromptsModel> m) -> QCoro::Task<void> {
        QCoro::Task<std::optional<QString>> request = m->fetchExport();
        const std::optional<QString> text = co_await std::move(request);
        // Nothing happens if the pane is gone or the fetch gave no text.
        if (!pane || !text)
            co_return;
        // The save panel opens from the event loop, not inside the reply's
        // signal the coroutine resumed in.
        const QString exported = *text;
        // The pane is the timer's context, so the call is dropped if the pane is destroyed before
        // the event loop runs it.
        QTimer::singleShot(0, pane, [pane, exported] {
            if (pane)
                pane->saveExport(exported);
        });
    };
    run(self, model);
}

void PackPromptsPane::saveExport(const QString &text)
{
    // The suggested file name is derived from the folder name.
    const QString path = m_saveChooser ? m_saveChooser(this, PromptFiles::exportFileName(m_model->packName()))
                                       : QString();
    if (path.isEmpty())
        return;
    // The write result goes to the model, which reports it on the status line.
    m_model->exportWritten(PromptFiles::writeExport(path, text));
}

void PackPromptsPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), promptsPaneBackground(palette()));
}

void PackPromptsPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Re-rendered so the explicitly set label colours follow the new palette.
    if (event->type() == QEvent::PaletteChange)
        render();
}
