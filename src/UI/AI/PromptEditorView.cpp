/*
 * An agent's prompt page: a header with settings, save and close, pills for the four stages with a
 * caption, a Markdown toolbar with a variables menu and a character count, and the controller's
 * text view. PromptEditorModel loads and saves the texts while PromptEditorController holds and
 * edits them; both signal render(), which rebuilds every state-dependent part from the two.
 * Loading starts on the first show. Closing, by the button, Escape or the window's own close, asks
 * before discarding edits, and a successful save's alert closes a standalone page.
 */
#include "UI/AI/PromptEditorView.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/AI/PromptEditorController.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormMenu.h"
#include "UI/Look/FilterPill.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Pages/PageHeader.h"
#include "UI/Pages/PageHold.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Look/PlainText.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// One toolbar button: the Icons symbol name, the text used as its tooltip and accessible name, and
// the Markdown text it inserts.
struct PromptTool
{
    const char16_t *symbol;
    const char16_t *help;
    const char16_t *text;
    bool prefix; // prefixLine, else wrap
};

// The order matters: the constructor puts a divider after index 3 (inline code) and after index 6
// (quote, the last).
const PromptTool kPromptTools[] = {
    {u"textformat.size", u"一级标题", u"# ", true},
    {u"textformat.size.smaller", u"二级标题", u"## ", true},
    {u"bold", u"加粗", u"**", false},
    {u"chevron.left.forwardslash.chevron.right", u"行内代码", u"`", false},
    {u"list.bullet", u"无序列表", u"- ", true},
    {u"list.number", u"有序列表", u"1. ", true},
    {u"text.quote", u"引用", u"> ", true},
};

// The Markdown toolbar's measures: every glyph the same size in the same
// frame, the whole frame clickable.
constexpr int kPromptGlyph = 16;
constexpr QSize kPromptToolFrame(30, 26);
constexpr qreal kPromptToolRadius = 5;

// A button of the Markdown toolbar: its symbol drawn from the drawing at
// the scale of the screen it is on (crisp at 2×), centred in the frame; a
// soft fill under the mouse and while pressed, a ring with keyboard focus.
class PromptToolButton : public QToolButton
{
public:
    PromptToolButton(const QString &symbol, QWidget *parent)
        : QToolButton(parent)
        , m_symbol(symbol)
    {
        setFixedSize(kPromptToolFrame);
        // Tab focus only, so clicking a button leaves the caret in the text view where the edit
        // applies.
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        FormStyle::trackKeyboardFocus();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        // Inset by 1 px so the focus ring is not clipped at the edges.
        const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (isEnabled() && (isDown() || underMouse()))
            FormStyle::fillRounded(p, frame, kPromptToolRadius, FormStyle::primary(pal, isDown() ? 0.14 : 0.07));
        const QColor ink = FormStyle::primary(pal, isEnabled() ? 0.8 : 0.3);
        // Centred in the 30 × 26 frame, the 16 px glyph sits at (7, 5).
        p.drawPixmap(QPoint((width() - kPromptGlyph) / 2, (height() - kPromptGlyph) / 2),
                     Icons::pixmap(m_symbol, kPromptGlyph, ink, FormStyle::paintScale(p, this)));
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, frame, kPromptToolRadius, pal);
    }

private:
    QString m_symbol;
};

QWidget *promptToolDivider(QWidget *parent)
{
    // The line with 6 px either side.
    auto *line = new Hairline({.orientation = Qt::Vertical, .gap = 6}, parent);
    line->setFixedSize(13, 16);
    return line;
}

} // namespace

// The model and controller are children of the page, so both are deleted with it.
PromptEditorView::PromptEditorView(qint64 agentId, const QString &agentName, PromptEditorModel::OnSaved onSaved,
                                   std::function<void()> switchToForm, QWidget *parent)
    : QWidget(parent)
    , m_model(new PromptEditorModel(agentId, std::move(onSaved), this))
    , m_editor(new PromptEditorController(this))
    , m_switchToForm(std::move(switchToForm))
{
    setObjectName(u"PromptEditorView"_s);
    PageContext::markSelfChrome(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PageHeader(agentName + u" · 提示词"_s, content, this);
    outer->addWidget(m_header);

    // The settings button exists only when a switch callback is given; without one there is
    // nothing to switch to.
    if (m_switchToForm) {
        m_settings = new FormButton(u"设置"_s, FormButton::Look::Plain, [this] { m_switchToForm(); });
        m_settings->setObjectName(u"promptSettings"_s);
        m_settings->setIcon(Icons::icon(u"slider.horizontal.3"_s));
        m_header->addTrailing(m_settings);
    }
    // The spinner and save button share the header slot; render shows exactly one, depending on
    // whether a save is running.
    m_saveSpinner = new Spinner(Spinner::Size::Small);
    m_header->addTrailing(m_saveSpinner);
    m_save = new FormButton(u"保存"_s, FormButton::Look::Primary, [this] { save(); });
    m_save->setObjectName(u"promptSave"_s);
    m_header->addTrailing(m_save);
    m_close = new FormButton(u"关闭"_s, FormButton::Look::Plain, [this] { requestClose(); });
    m_close->setObjectName(u"promptClose"_s);
    // Hidden here; showEvent shows it only when the page can close itself and is not embedded.
    m_close->hide();
    m_header->addTrailing(m_close);

    // Stage tabs and the caption.
    m_stageHeader = new QWidget(content);
    m_stageHeader->setAutoFillBackground(true);
    auto *stageColumn = new QVBoxLayout(m_stageHeader);
    stageColumn->setContentsMargins(12, 8, 12, 8);
    stageColumn->setSpacing(6);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(8);
    const QList<PromptEditorModel::Stage> &stages = PromptEditorModel::stages();
    for (int i = 0; i < stages.size(); ++i) {
        auto *pill = new FilterPill(stages.at(i).label, m_stageHeader);
        pill->setObjectName(u"promptStage%1"_s.arg(i));
        // The pill's index is passed as the stage number, which select ignores when it is the
        // shown stage.
        connect(pill, &QAbstractButton::clicked, this, [this, i] { m_editor->select(i); });
        m_tabs.append(pill);
        tabs->addWidget(pill);
    }
    tabs->addStretch(1);
    stageColumn->addLayout(tabs);
    m_caption = new QLabel(m_stageHeader);
    m_caption->setObjectName(u"promptCaption"_s);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(FormStyle::font(11));
    stageColumn->addWidget(m_caption);
    column->addWidget(m_stageHeader);
    column->addWidget(new Hairline(Qt::Horizontal, content));

    // The Markdown toolbar.
    m_toolbar = new QWidget(content);
    m_toolbar->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(14, 6, 14, 6);
    bar->setSpacing(2);
    for (int i = 0; i < int(std::size(kPromptTools)); ++i) {
        const PromptTool &tool = kPromptTools[i];
        auto *button = new PromptToolButton(QString::fromUtf16(tool.symbol), m_toolbar);
        const QString help = QString::fromUtf16(tool.help);
        button->setToolTip(help);
        button->setAccessibleName(help);
        const QString text = QString::fromUtf16(tool.text);
        const bool prefix = tool.prefix;
        // Text and mode are captured by value, so each button keeps its own after the loop; focus
        // returns to the text view so typing continues where the edit left off.
        connect(button, &QToolButton::clicked, this, [this, text, prefix] {
            if (prefix)
                m_editor->prefixLine(text);
            else
                m_editor->wrap(text);
            m_editor->textView()->setFocus();
        });
        m_tools.append(button);
        bar->addWidget(button);
        if (i == 3 || i == 6)
            bar->addWidget(promptToolDivider(m_toolbar));
    }
    m_variablesFace = new QLabel(u"插入变量"_s);
    m_variablesFace->setFont(FormStyle::font(12));
    QList<FormMenuItem> variableItems;
    for (const PromptEditorModel::Variable &v : PromptEditorModel::variables()) {
        const QString token = v.token;
        // Each item shows the label and the token; choosing it inserts the token at the caret,
        // which does nothing before the texts load.
        variableItems.append(FormMenuItem::action(v.label + u"  "_s + v.token, [this, token] {
            m_editor->insert(token);
            m_editor->textView()->setFocus();
        }));
    }
    m_variables = new FormMenu(variableItems, 240, Qt::BottomEdge, m_variablesFace, m_toolbar);
    m_variables->setObjectName(u"promptVariables"_s);
    m_variables->setToolTip(u"插入变量"_s);
    bar->addWidget(m_variables);
    bar->addStretch(1);
    m_count = new QLabel(m_toolbar);
    PlainText::setPlain(m_count);
    m_count->setObjectName(u"promptCount"_s);
    m_count->setFont(FormStyle::font(12));
    bar->addWidget(m_count);
    column->addWidget(m_toolbar);
    column->addWidget(new Hairline(Qt::Horizontal, content));

    column->addWidget(m_editor->textView(), 1);
    // From here the view has a parent, so the controller's destructor leaves it to the page.
    m_editor->textView()->setParent(content);

    // Not in any layout: render and resizeEvent centre it by hand and it is raised over the
    // content.
    m_loading = new Spinner(Spinner::Size::Regular, this);
    m_loading->setObjectName(u"promptLoading"_s);

    connect(m_editor, &PromptEditorController::dirtyChanged, this, &PromptEditorView::render);
    connect(m_editor, &PromptEditorController::stageChanged, this, &PromptEditorView::render);
    connect(m_editor, &PromptEditorController::charCountChanged, this, &PromptEditorView::render);
    connect(m_model, &PromptEditorModel::changed, this, &PromptEditorView::render);
    connect(m_model, &PromptEditorModel::alertRaised, this, &PromptEditorView::presentAlert);
    // Loading the texts also makes the view editable and marks it clean.
    connect(m_model, &PromptEditorModel::loaded, this, [this](const QStringList &texts) { m_editor->load(texts); });
    connect(m_model, &PromptEditorModel::savedTexts, this, [this] {
        // Edits typed while the save ran are not saved: they keep the page dirty.
        if (m_editor->snapshot() == m_sending)
            m_editor->setDirty(false);
    });

    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // Active only while focus is inside this page; the visible-and-enabled check skips a save that
    // is running (button hidden) or a clean page.
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (m_save->isVisible() && m_save->isEnabled())
            save();
    });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // Escape closes only where the close button is offered, so an embedded page ignores it.
        if (m_close->isVisible())
            requestClose();
    });
    applyColors();
    render();
}

bool PromptEditorView::isEmbedded() const
{
    // An explicit setting wins; otherwise PageContext decides from where the page sits.
    return m_embedded.value_or(PageContext::embeddedDetail(this));
}

void PromptEditorView::save()
{
    // Nothing is sent while loading or already saving, or when there are no edits.
    if (m_model->isLoading() || m_model->isSaving() || !m_editor->isDirty())
        return;
    // The texts sent are kept so savedTexts can tell whether anything changed during the save.
    m_sending = m_editor->snapshot();
    m_model->save(m_sending, 0);
}

void PromptEditorView::render()
{
    const int stage = m_editor->stage();
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setActive(i == stage);
    m_caption->setText(PromptEditorModel::caption(stage, m_editor->charCount()));
    m_count->setText(QString::number(m_editor->charCount()) + u" 字"_s);
    m_saveSpinner->setVisible(m_model->isSaving());
    m_save->setVisible(!m_model->isSaving());
    // Enabled only after a finished load with edits since the last load or save.
    m_save->setEnabled(!m_model->isLoading() && m_model->isLoaded() && m_editor->isDirty());
    m_loading->setVisible(m_model->isLoading());
    m_loading->move((width() - m_loading->width()) / 2, (height() - m_loading->height()) / 2);
    m_loading->raise();
}

void PromptEditorView::presentAlert()
{
    const std::optional<ResultAlert> alert = m_model->alert();
    if (!alert)
        return;
    // A box still open for an older alert is closed first, so only one shows.
    if (m_alertBox)
        m_alertBox->done(0);
    // The callbacks may run after the page is gone; the guarded pointer makes them do nothing
    // then.
    QPointer<PromptEditorView> self(this);
    const QUuid id = alert->id;
    const bool saved = alert->outcome == ResultAlert::Outcome::Saved;
    m_alertBox = ResultAlertBox::present(
        *alert, this,
        [self, saved] {
            // After a successful save a standalone page closes itself; an embedded one stays.
            if (self && saved && !self->isEmbedded())
                self->closeNow();
        },
        [self, id] {
            // Only the alert this box showed is cleared, so a newer alert raised meanwhile
            // survives.
            if (self && self->m_model->alert() && self->m_model->alert()->id == id)
                self->m_model->clearAlert();
        });
}

FormConfirmBox *PromptEditorView::requestClose()
{
    // A clean page closes at once and no box is returned.
    if (!m_editor->isDirty()) {
        closeNow();
        return nullptr;
    }
    // A discard box already on screen is returned again instead of a second one being opened.
    if (m_discardBox && m_discardBox->isVisible())
        return m_discardBox;
    QPointer<PromptEditorView> self(this);
    m_discardBox = PageHold::askToDiscard(this, [self] {
        if (self)
            self->closeNow();
    });
    return m_discardBox;
}

void PromptEditorView::closeNow()
{
    // Set before closing so the window's close event, which the event filter would otherwise stop
    // while dirty, goes through.
    m_closing = true;
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
}

void PromptEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_close->setVisible(bool(PageContext::pageClose(this)) && !isEmbedded());
    // Closing the window that holds the page asks too.
    QWidget *win = window();
    // When the page moves to another window the filter moves with it; a page that is its own
    // window is not filtered.
    if (win != this && win != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = win;
        win->installEventFilter(this);
    }
    // The texts are fetched once, on the first show, not at construction.
    if (!m_started) {
        m_started = true;
        m_model->load();
    }
    render();
}

bool PromptEditorView::eventFilter(QObject *watched, QEvent *event)
{
    // A dirty window close that is not the page's own is refused and turned into the discard
    // question; returning true consumes it.
    if (watched == m_watchedWindow && event->type() == QEvent::Close && !m_closing && m_editor->isDirty()) {
        event->ignore();
        requestClose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PromptEditorView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are set on palettes, so a palette change (such as a light or dark switch) needs them
    // set again.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void PromptEditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Kept centred: a 20 px spinner in a 400 × 300 page sits at (190, 140).
    m_loading->move((width() - m_loading->width()) / 2, (height() - m_loading->height()) / 2);
}

void PromptEditorView::applyColors()
{
    const QPalette &pal = palette();
    QPalette stagePal = m_stageHeader->palette();
    // These palettes show only because both strips fill their background, as set in the
    // constructor.
    stagePal.setColor(QPalette::Window, Appearance::controlBackground(this));
    m_stageHeader->setPalette(stagePal);
    QPalette barPal = m_toolbar->palette();
    barPal.setColor(QPalette::Window, FormStyle::textBackground(pal));
    m_toolbar->setPalette(barPal);
    FormStyle::setTextColor(m_caption, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_count, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_variablesFace, FormStyle::primary(pal, 0.8));
}
