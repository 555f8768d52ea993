/*
 * Builds a card widget for one generation task and keeps it current as newer copies arrive. build
 * creates every part from m_task and m_prompts and records pointers to the parts that can change.
 * setTask compares the Shape of the old and new task. If the shape is the same, it rewrites the
 * figures and the progress bar in place; if not, it deletes the layout and children and calls
 * build again. The stop and clear buttons emit the task's id for the owner to act on.
 */
#include "UI/ImagePacks/PackTaskCard.h"

#include "Models/Lenient.h"
#include "Models/NamedColor.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormFlowLayout.h"
#include "UI/ImagePacks/GenCapsule.h"
#include "UI/ImagePacks/GenSymbol.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QAbstractButton>
#include <QEnterEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// A one-line text whose colour is read from the palette when painted.
FormText *taskCardLabel(const QString &text, qreal px, FormText::ColorFn color, QFont::Weight weight = QFont::Normal)
{
    // A fixed horizontal size policy keeps each label at its one-line width, so the row's stretch
    // takes the spare room.
    auto *label = new FormText(text, px, std::move(color));
    label->setWrap(false);
    label->setWeight(weight);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

FormText::ColorFn taskCardFixed(const QColor &color)
{
    // The palette is ignored, so the colour is the same in light and dark.
    return [color](const QPalette &) { return color; };
}

// The red box of the server's error text.
class TaskErrorBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A rounded fill with corner radius 7 in red at 7 % alpha.
        FormStyle::fillRounded(p, QRectF(rect()), 7, FormStyle::withAlpha(NamedColor::red(), 0.07));
    }
};

// The borderless "xmark" button of a finished task, drawn in the secondary
// colour of the moment.
class TaskClearButton : public QAbstractButton
{
public:
    TaskClearButton()
    {
        setCursor(Qt::PointingHandCursor);
        // With tab focus only, a click does not take focus; FormStyle::showsFocus decides when the
        // ring is drawn.
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(22, 22);
        FormStyle::trackKeyboardFocus();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover or press adds a faint rounded fill. enterEvent and leaveEvent call update so the
        // fill follows the pointer.
        if (underMouse() || isDown())
            FormStyle::fillRounded(p, QRectF(rect()), 5, FormStyle::primary(palette(), 0.06));
        // A 12×12 glyph inset 5 on each side is centred in the 22×22 button.
        const QRectF glyph(QPointF(5, 5), QSizeF(12, 12));
        FormStyle::symbol(p, QStringLiteral("xmark"), glyph, FormStyle::secondary(palette()));
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, palette());
    }
    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

} // namespace

PackTaskCard::PackTaskCard(const PackGenTask &task, const QList<PackPrompt> &prompts, QWidget *parent)
    : QWidget(parent)
    , m_task(task)
{
    setObjectName(u"packTaskCard"_s);
    m_prompts = prompts;
    build();
}

PackTaskCard::Shape PackTaskCard::shapeOf(const PackGenTask &task, const QList<PackPrompt> &prompts)
{
    Shape shape;
    shape.status = task.status;
    shape.id = task.id;
    shape.promptCount = task.promptCount;
    shape.count = task.count;
    // Chip texts are compared rather than ids, so a prompt renamed between updates also rebuilds
    // the card.
    for (qint64 id : task.promptIds)
        shape.chips.append(chipText(id, prompts));
    // These two flags mirror the conditions under which build adds the failed count and the error
    // box, so crossing either threshold forces a rebuild.
    shape.failedShown = task.failed >= 1;
    shape.errorShown = !task.error.isEmpty() && task.failed >= 1;
    shape.createdAt = task.createdAt;
    shape.finishedAt = task.finishedAt;
    return shape;
}

void PackTaskCard::setTask(const PackGenTask &task, const QList<PackPrompt> &prompts)
{
    // With an identical task and identical prompts nothing is touched, not even a repaint.
    if (task == m_task && prompts == m_prompts)
        return;
    // Both shapes are taken before m_task is overwritten, because the old shape needs the old
    // copy.
    const bool sameShape = shapeOf(task, prompts) == shapeOf(m_task, m_prompts);
    m_task = task;
    m_prompts = prompts;
    if (sameShape) {
        // The figures of a running task: updated where they are, so a press
        // on 停止 or the focus on it outlives the poll.
        m_doneText->setText(u"成功 "_s + QString::number(task.done));
        // With the same shape, m_failedText exists exactly when failed is at least 1, and
        // m_errorText exactly when the error box is shown.
        if (m_failedText)
            m_failedText->setText(u"失败 "_s + QString::number(task.failed));
        m_totalText->setText(u"共 "_s + QString::number(task.total));
        if (m_errorText)
            m_errorText->setText(task.error);
        showProgress();
        return;
    }
    // Another state (finished, failed images, other prompts): built anew.
    const QList<QWidget *> parts = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The old layout goes first because build installs a new top-level layout on this widget, and
    // a widget holds only one. Deleting a layout leaves its widgets, which qDeleteAll then
    // removes.
    delete layout();
    qDeleteAll(parts);
    // Every pointer is reset because build sets only the parts the new task needs, and the
    // accessors must return null for the rest.
    m_status = nullptr;
    m_stop = nullptr;
    m_clear = nullptr;
    m_progress = nullptr;
    m_chips.clear();
    m_error = nullptr;
    m_errorText = nullptr;
    m_doneText = nullptr;
    m_failedText = nullptr;
    m_totalText = nullptr;
    build();
}

void PackTaskCard::showProgress()
{
    // A total of 0 is treated as 1, because a 0-to-0 range turns QProgressBar into a busy
    // indicator. Example: total 10, done 6 and failed 2 gives 8 of 10 with an orange bar; with no
    // failures the accent colour is used.
    const qint64 barTotal = std::max<qint64>(m_task.total, 1);
    m_progress->setRange(0, int(std::min<qint64>(barTotal, INT_MAX)));
    m_progress->setValue(int(std::clamp<qint64>(m_task.done + m_task.failed, 0, barTotal)));
    QPalette barPalette = m_progress->palette();
    barPalette.setColor(QPalette::Highlight, m_task.failed >= 1 ? NamedColor::orange() : FormStyle::accent(palette()));
    m_progress->setPalette(barPalette);
}

void PackTaskCard::build()
{
    const PackGenTask &task = m_task;
    const QList<PackPrompt> &prompts = m_prompts;
    const QPalette pal = palette();
    // The status tint colours the capsule's text, and at 12 % alpha its fill.
    const QColor tint = statusColor(task.status);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // Title row.
    auto *title = new QHBoxLayout;
    title->setSpacing(10);
    m_status = new GenCapsule(task.statusText(), 12, QFont::Medium, tint, FormStyle::withAlpha(tint, 0.12),
                              QMargins(9, 3, 9, 3));
    m_status->setObjectName(u"taskStatus"_s);
    title->addWidget(m_status);
    title->addWidget(taskCardLabel(u"任务 #"_s + QString::number(task.id), 13.5,
                                   [](const QPalette &p) { return FormStyle::primary(p); }, QFont::DemiBold));
    title->addWidget(taskCardLabel(QString::number(task.promptCount) + u" 条提示词 × "_s
                                       + QString::number(task.count) + u" 张"_s,
                                   12.5, [](const QPalette &p) { return FormStyle::secondary(p); }));
    title->addStretch(1);
    // Only an active task gets 停止 and the others get the clear button, so exactly one of m_stop
    // and m_clear is set after build.
    if (task.isActive()) {
        m_stop = new FormButton(u"停止"_s, FormButton::Look::Plain, [this] { Q_EMIT stopRequested(m_task.id); });
        m_stop->setDanger(true);
        title->addWidget(m_stop);
    } else {
        auto *clear = new TaskClearButton;
        clear->setObjectName(u"taskClear"_s);
        clear->setToolTip(u"清除记录"_s);
        connect(clear, &QAbstractButton::clicked, this, [this] { Q_EMIT clearRequested(m_task.id); });
        m_clear = clear;
        title->addWidget(clear);
    }
    column->addLayout(title);

    // Prompt chips.
    if (!task.promptIds.isEmpty()) {
        auto *chipsHolder = new QWidget;
        auto *flow = new FormFlowLayout(6, 6, chipsHolder);
        flow->setContentsMargins(0, 0, 0, 0);
        const QColor purple = NamedColor::purple();
        // One capsule per prompt id, in the task's order, even when an id repeats.
        for (qint64 id : task.promptIds) {
            auto *chip = new GenCapsule(chipText(id, prompts), 12, QFont::Normal, purple,
                                        FormStyle::withAlpha(purple, 0.1), QMargins(8, 3, 8, 3));
            flow->addWidget(chip);
            m_chips.append(chip);
        }
        column->addWidget(chipsHolder);
    }

    // Progress and figures.
    auto *progressBlock = new QVBoxLayout;
    progressBlock->setSpacing(6);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    // showProgress needs m_progress and reads m_task, so it runs right after the bar exists.
    showProgress();
    progressBlock->addWidget(m_progress);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(14);
    m_doneText = taskCardLabel(u"成功 "_s + QString::number(task.done), 12, taskCardFixed(NamedColor::green()));
    stats->addWidget(m_doneText);
    if (task.failed >= 1) {
        m_failedText = taskCardLabel(u"失败 "_s + QString::number(task.failed), 12, taskCardFixed(NamedColor::red()));
        stats->addWidget(m_failedText);
    }
    m_totalText = taskCardLabel(u"共 "_s + QString::number(task.total), 12,
                                [](const QPalette &p) { return FormStyle::secondary(p); });
    stats->addWidget(m_totalText);
    stats->addStretch(1);
    // The start time, and after it the end time with an arrow, appear only when the task carries
    // them.
    if (!task.createdAt.isEmpty()) {
        auto *clock = new QHBoxLayout;
        clock->setSpacing(4);
        clock->addWidget(new GenSymbol(u"clock"_s, 11, [](const QPalette &p) { return FormStyle::tertiary(p); }));
        clock->addWidget(taskCardLabel(PJ::dateTimeText(task.createdAt), 12,
                                       [](const QPalette &p) { return FormStyle::tertiary(p); }));
        stats->addLayout(clock);
    }
    if (!task.finishedAt.isEmpty())
        stats->addWidget(taskCardLabel(u"→ "_s + PJ::dateTimeText(task.finishedAt), 12,
                                       [](const QPalette &p) { return FormStyle::tertiary(p); }));
    progressBlock->addLayout(stats);
    column->addLayout(progressBlock);

    // The server's error, only when images failed.
    if (!task.error.isEmpty() && task.failed >= 1) {
        m_error = new TaskErrorBox;
        m_error->setObjectName(u"taskError"_s);
        auto *box = new QVBoxLayout(m_error);
        box->setContentsMargins(10, 7, 10, 7);
        auto *text = new FormText(task.error, 12.5, taskCardFixed(NamedColor::red()));
        m_errorText = text;
        text->setObjectName(u"taskErrorText"_s);
        // At most three lines.
        text->setMaximumHeight(QFontMetrics(FormStyle::font(12.5)).lineSpacing() * 3);
        box->addWidget(text);
        column->addWidget(m_error);
    }
}

QColor PackTaskCard::statusColor(const QString &status)
{
    if (status == "running"_L1)
        return NamedColor::blue();
    if (status == "succeeded"_L1)
        return NamedColor::green();
    if (status == "partial"_L1)
        return NamedColor::orange();
    if (status == "failed"_L1)
        return NamedColor::red();
    return NamedColor::gray();
}

QString PackTaskCard::chipText(qint64 promptId, const QList<PackPrompt> &prompts)
{
    // Example: id 7 with a prompt titled Cat gives "#7 Cat"; no match or an empty title gives
    // "#7".
    const QString mark = u"#"_s + QString::number(promptId);
    const auto it = std::find_if(prompts.cbegin(), prompts.cend(),
                                 [promptId](const PackPrompt &p) { return p.id == promptId; });
    if (it == prompts.cend() || it->title.isEmpty())
        return mark;
    return mark + u' ' + it->title;
}

QStringList PackTaskCard::texts() const
{
    QStringList out;
    // The status capsule comes first, then every FormText under the card in child order, then the
    // chips.
    out.append(m_status->text());
    for (FormText *label : findChildren<FormText *>())
        out.append(label->text());
    for (GenCapsule *chip : m_chips)
        out.append(chip->text());
    return out;
}

void PackTaskCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset by half a pixel so the 1 px antialiased border lands on whole pixels
    // and is not clipped at the edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    FormStyle::fillRounded(p, r, 12, FormStyle::textBackground(palette()),
                         FormStyle::withAlpha(FormStyle::border(palette()), 0.6), 1);
}
