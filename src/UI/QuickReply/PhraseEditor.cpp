/*
 * Shows the phrase manager's editing pane as a two-page stack: a placeholder when the model has no
 * draft, otherwise a form. The form has header buttons, a title field, a category select and the
 * content area. Edits flow into the model's draft setters, and the buttons go to closeDraft, save
 * and the deleteRequested signal. Every model `changed` runs refresh, which copies the draft back
 * into the widgets only where they differ.
 */
#include "UI/QuickReply/PhraseEditor.h"

#include "Features/QuickReply/PhraseManagerModel.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/ChatText.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormTextArea.h"
#include "UI/QuickReply/PhraseToolButton.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Makes a ChatText whose colour is given as a function of the palette, either the secondary or the
// primary text colour.
ChatText *text(const QString &value, qreal size, bool secondary, QWidget *parent)
{
    auto *label = new ChatText(value, size,
                                  secondary ? ChatText::ColorFn([](const QPalette &pal) { return FormStyle::secondary(pal); })
                                            : ChatText::ColorFn([](const QPalette &pal) { return FormStyle::primary(pal); }),
                                  parent);
    return label;
}

} // namespace

// The stack holds the placeholder first and then the form, so the placeholder shows until refresh
// finds a draft.
PhraseEditor::PhraseEditor(PhraseManagerModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"phraseEditor"_s);
    m_stack = new QStackedLayout(this);

    // Nothing open.
    m_placeholder = new QWidget(this);
    auto *empty = new QVBoxLayout(m_placeholder);
    empty->setSpacing(8);
    empty->addStretch(1);
    m_icon = new QLabel(m_placeholder);
    m_icon->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_icon, 0, Qt::AlignHCenter);
    ChatText *emptyTitle = text(u"选择或新增一条短语"_s, 17, false, m_placeholder);
    emptyTitle->setWeight(QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    ChatText *emptyHint = text(u"在中间列表点一条编辑，或点 + 新增"_s, 13, true, m_placeholder);
    emptyHint->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyHint, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    m_stack->addWidget(m_placeholder);

    // A phrase open.
    m_form = new QWidget(this);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 12, 18, 12);
    header->setSpacing(8);
    m_header = text({}, 15, false, m_form);
    m_header->setWeight(QFont::DemiBold);
    header->addWidget(m_header, 1);
    auto *trash = new PhraseToolButton(u"trash"_s, u"删除这条短语"_s,
                                       [](const QPalette &pal) { return FormStyle::red(pal); }, m_form);
    trash->setObjectName(u"deletePhraseButton"_s);
    m_delete = trash;
    header->addWidget(trash);
    // The placeholder icon is tinted once from the palette, so changeEvent repaints it after
    // palette or style changes.
    paintIcons();
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, {}, m_form);
    header->addWidget(m_cancel);
    m_save = new FormButton(u"保存"_s, FormButton::Look::Primary, {}, m_form);
    m_save->setObjectName(u"savePhraseButton"_s);
    header->addWidget(m_save);
    column->addLayout(header);
    column->addWidget(new Hairline(Qt::Horizontal, m_form));

    auto *fields = new QGridLayout;
    fields->setContentsMargins(18, 16, 18, 18);
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(12);
    fields->addWidget(text(u"名称"_s, 13, false, m_form), 0, 0);
    m_title = new FormInput(u"例如：催付款"_s, {}, std::nullopt, {}, 240, Qt::AlignLeft, m_form);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fields->addWidget(m_title, 0, 1);
    fields->addWidget(text(u"分类"_s, 13, false, m_form), 1, 0);
    m_category = new FormSelect({}, u"general"_s, u"请选择"_s, 240, m_form);
    fields->addWidget(m_category, 1, 1, Qt::AlignLeft);
    ChatText *contentTitle = text(u"发送内容"_s, 12, true, m_form);
    contentTitle->setWeight(QFont::DemiBold);
    fields->addWidget(contentTitle, 2, 0, 1, 2);
    m_content = new FormTextArea({}, {}, std::nullopt, 260, 440, false, m_form);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_content->setMinimumHeight(260);
    fields->addWidget(m_content, 3, 0, 1, 2);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(3, 1);
    column->addLayout(fields, 1);
    m_stack->addWidget(m_form);

    // The tab chain runs from the title, through the category and the content area's inner editor,
    // to cancel and then save.
    setTabOrder(m_title, m_category);
    setTabOrder(m_category, m_content->editor());
    setTabOrder(m_content->editor(), m_cancel);
    setTabOrder(m_cancel, m_save);

    connect(m_title, &FormInput::textChanged, m_model, &PhraseManagerModel::setDraftTitle);
    connect(m_content, &FormTextArea::textChanged, m_model, &PhraseManagerModel::setDraftContent);
    // The select reports a QVariant. The model takes it as a string key, the same keys refresh
    // fills the options with.
    connect(m_category, &FormSelect::selectionChanged, m_model,
            [model = m_model](const QVariant &key) { model->setDraftCategory(key.toString()); });
    connect(m_cancel, &QPushButton::clicked, m_model, &PhraseManagerModel::closeDraft);
    connect(m_save, &QPushButton::clicked, m_model, [model = m_model] { model->save(); });
    // Delete is asked for outward with the saved phrase's id. A draft with no saved phrase emits
    // nothing, and refresh hides the button in that case.
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<QuickPhrase> phrase = m_model->draftPhrase())
            Q_EMIT deleteRequested(phrase->id);
    });
    connect(m_model, &PhraseListModel::changed, this, &PhraseEditor::refresh);
    refresh();
}

void PhraseEditor::paintIcons()
{
    // Rendered at 40 pixels in the palette's secondary colour, at the widget's device pixel ratio.
    m_icon->setPixmap(Icons::pixmap(u"text.bubble"_s, 40, FormStyle::secondary(palette()), devicePixelRatioF()));
}

void PhraseEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintIcons();
}

bool PhraseEditor::showsPlaceholder() const { return m_stack->currentWidget() == m_placeholder; }

void PhraseEditor::refresh()
{
    const std::optional<PhraseDraft> &draft = m_model->draft();
    // With no draft, only the page switches; the form's widgets keep their last values.
    if (!draft) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    // Taken before switching pages, so the title gets focus only when a draft newly opens, not on
    // every model change while the user is typing.
    const bool wasPlaceholder = showsPlaceholder();
    m_stack->setCurrentWidget(m_form);
    // A draft with a phraseId edits a saved phrase, and one without is new. The delete button
    // shows only when the model finds a saved phrase for the draft.
    m_header->setText(draft->phraseId ? u"编辑短语"_s : u"新增短语"_s);
    m_delete->setVisible(m_model->draftPhrase().has_value());

    QList<FormSelect::Option> options;
    for (const QuickPhraseCategory &c : m_model->categories())
        options.append({c.key, c.name});
    // Options are replaced only when the category list changed, which leaves an unchanged select
    // alone.
    if (m_category->options() != options)
        m_category->setOptions(options);
    // Texts are written only when they differ, so typing keeps its cursor.
    if (m_title->text() != draft->title)
        m_title->setText(draft->title);
    if (m_content->text() != draft->content)
        m_content->setText(draft->content);
    // The selection is compared as a string key, like the draft's category, before it is set.
    if (m_category->selection().toString() != draft->category)
        m_category->setSelection(draft->category);
    // Save follows the model's canSave on every refresh, so it updates as each edit reaches the
    // draft.
    m_save->setEnabled(m_model->canSave());
    if (wasPlaceholder)
        m_title->lineEdit()->setFocus(Qt::OtherFocusReason);
}
