/*
 * Builds one row of the prompt table as a horizontal strip of fixed-width cells. The widths come
 * from the same kCol constants the pane's header row uses, so the columns line up, and only the
 * content cell stretches. User actions leave as signals carrying the row's id or a copy of its
 * prompt; the row holds no model. The selected state is fixed at construction and is only drawn as
 * a tinted background, so a change needs a new row.
 */
#include "UI/ImagePacks/PackPromptRow.h"

#include "Models/NamedColor.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormText.h"
#include "UI/ImagePacks/GenTextButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// A fixed-width cell holding one widget at its leading edge.
QWidget *promptRowCell(QWidget *content, int width)
{
    // A fixed-width holder keeps the column width constant while the content keeps its own size at
    // the leading edge.
    auto *cell = new QWidget;
    cell->setFixedWidth(width);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return cell;
}

FormText *promptRowText(const QString &text, qreal px, FormText::ColorFn color)
{
    auto *t = new FormText(text, px, std::move(color));
    // No wrapping, so every cell stays on a single line within the row's fixed height.
    t->setWrap(false);
    return t;
}

} // namespace

PackPromptRow::PackPromptRow(const PackPrompt &prompt, bool selected, qint64 imageCount, QWidget *parent)
    : QWidget(parent)
    , m_prompt(prompt)
    , m_selected(selected)
{
    setObjectName(u"packPromptRow"_s);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);

    m_check = new FormCheckbox(QString(), selected);
    // The signal carries the stored prompt id and the box's new state.
    connect(m_check, &FormCheckbox::clicked, this, [this](bool on) { Q_EMIT toggled(m_prompt.id, on); });
    row->addWidget(promptRowCell(m_check, kColCheck));

    auto *number = promptRowText(u"#"_s + QString::number(prompt.id), 13,
                                 [](const QPalette &) { return NamedColor::purple(); });
    QFont numberFont = FormStyle::monoFont(13);
    numberFont.setWeight(QFont::DemiBold);
    number->setFont(numberFont);
    row->addWidget(promptRowCell(number, kColNo));

    if (prompt.title.isEmpty())
        m_title = promptRowText(u"—"_s, 13.5, [](const QPalette &p) { return FormStyle::secondary(p, 0.5); });
    else
        m_title = promptRowText(prompt.title, 13.5, [](const QPalette &p) { return FormStyle::primary(p); });
    // 8 less than the column leaves a gap before the content column: 170 - 8 = 162 for the title
    // text.
    m_title->setFixedWidth(kColTitle - 8);
    row->addWidget(promptRowCell(m_title, kColTitle));

    QString oneLine = prompt.content;
    // Newlines become spaces so a multi-line prompt still fits on one line; the tooltip is built
    // from the original content.
    oneLine.replace(u'\n', u' ');
    m_content = promptRowText(oneLine, 13, [](const QPalette &p) { return FormStyle::secondary(p); });
    m_content->setToolTip(PlainText::toolTip(prompt.content));
    // An Ignored horizontal policy lets the text shrink below its natural width, so a long prompt
    // does not widen the row; the stretch of 1 below gives this cell whatever width the fixed
    // columns leave.
    m_content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *contentCell = new QWidget;
    auto *contentLayout = new QHBoxLayout(contentCell);
    // The right margin of 12 separates the prompt from the count column.
    contentLayout->setContentsMargins(0, 0, 12, 0);
    contentLayout->addWidget(m_content, 1, Qt::AlignVCenter);
    row->addWidget(contentCell, 1);

    // Counts of zero or less show a dash instead of "0 张".
    if (imageCount > 0)
        m_count = promptRowText(QString::number(imageCount) + u" 张"_s, 13,
                                [](const QPalette &p) { return FormStyle::primary(p); });
    else
        m_count = promptRowText(u"—"_s, 13, [](const QPalette &p) { return FormStyle::secondary(p, 0.5); });
    row->addWidget(promptRowCell(m_count, kColCount));

    auto *ops = new QWidget;
    auto *opsLayout = new QHBoxLayout(ops);
    opsLayout->setContentsMargins(0, 0, 0, 0);
    opsLayout->setSpacing(14);
    m_edit = new GenTextButton(u"编辑"_s, 13, [](const QPalette &p) { return FormStyle::accent(p); });
    connect(m_edit, &GenTextButton::clicked, this, [this] { Q_EMIT editRequested(m_prompt); });
    m_delete = new GenTextButton(u"删除"_s, 13, [](const QPalette &) { return NamedColor::red(); });
    connect(m_delete, &GenTextButton::clicked, this, [this] { Q_EMIT deleteRequested(m_prompt); });
    opsLayout->addWidget(m_edit);
    opsLayout->addWidget(m_delete);
    // The stretch keeps both buttons at the leading edge of the fixed 100-wide operations column.
    opsLayout->addStretch(1);
    ops->setFixedWidth(kColOps);
    row->addWidget(ops);
}

QString PackPromptRow::titleText() const
{
    return m_title->text();
}

QString PackPromptRow::contentText() const
{
    return m_content->text();
}

QString PackPromptRow::countText() const
{
    return m_count->text();
}

void PackPromptRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_selected)
        p.fillRect(rect(), FormStyle::accent(palette(), 0.05));
    // The divider under the row, inset 16 on both sides.
    QColor line = FormStyle::primary(palette(), 0.1);
    // This scales the already faint primary colour to 60 % of its alpha.
    line.setAlphaF(line.alphaF() * 0.6);
    // A one-pixel line on the bottom row of pixels; with the 16 inset on each side its width is
    // width() - 32.
    p.fillRect(QRect(16, height() - 1, width() - 32, 1), line);
}

void PackPromptRow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT editRequested(m_prompt);
    // The base handler still runs after the edit request.
    QWidget::mouseDoubleClickEvent(event);
}
