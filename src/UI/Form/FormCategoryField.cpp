/*
 * A category picker. A path box shows the chosen candidate, or else the text given at
 * construction, next to a recommend button. recommend() is a coroutine that asks the service for
 * candidates, and rebuildRows() turns them into one FormCandidateRow each. Clicking a row merges
 * that candidate's fields into m_fields and emits fieldsChanged. render() brings the button, box,
 * error label and results row in line with the state, and a generation counter drops replies that
 * arrive after a newer request.
 */
#include "UI/Form/FormCategoryField.h"

#include "Core/APIError.h"
#include "Core/Services/PublishServices.h"
#include "UI/Form/FormCandidateRow.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRow.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "Platform/Icons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// "智能推荐" with its sparkles at the box's right end; a spinner while asking.
class RecommendButton : public QAbstractButton
{
public:
    explicit RecommendButton(QWidget *parent) : QAbstractButton(parent)
    {
        setText(u"智能推荐"_s);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        FormStyle::trackKeyboardFocus();
        // The size is fixed before the spinner is placed, so its centring uses the final size.
        setFixedSize(sizeHint());
        m_spinner = new Spinner(Spinner::Size::Small, this);
        // The spinner lets clicks through to the button under it.
        m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_spinner->move((width() - m_spinner->diameter()) / 2, (height() - m_spinner->diameter()) / 2);
        m_spinner->hide();
    }

    void setLoading(bool loading)
    {
        m_loading = loading;
        m_spinner->setVisible(loading);
        update();
    }
    bool active = false; // accent when a suggestion can be asked for

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(FormStyle::font(12.5, QFont::Medium));
        // 6 + 14 icon + 4 gap + text + 6; a 48-pixel label gives 78.
        return QSize(qCeil(14 + 4 + fm.horizontalAdvance(text())) + 12, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 6, pal);
        // The focus ring is drawn before this return, so it stays visible while loading.
        if (m_loading)
            return; // the spinner turns in the label's place
        const QColor ink = active ? FormStyle::accent(pal, isDown() ? 0.7 : 1.0) : FormStyle::secondary(pal);
        p.drawPixmap(QPointF(6, (height() - 14) / 2.0), Icons::pixmap(u"sparkles"_s, 14, ink, devicePixelRatioF()));
        p.setFont(FormStyle::font(12.5, QFont::Medium));
        p.setPen(ink);
        p.drawText(QRectF(6 + 14 + 4, 0, width() - 24, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    Spinner *m_spinner;
    bool m_loading = false;
};

// True if any character is something other than a space or a tab; an empty string gives false.
bool hasText(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

} // namespace

FormCategoryField::FormCategoryField(const QString &title, const QString &description, std::optional<QString> accountId,
                                 QJsonObject fields, const QString &currentText, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_description(description)
    , m_accountId(std::move(accountId))
    , m_fields(std::move(fields))
    , m_current(currentText)
{
    setObjectName(u"FormCategoryField"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto *current = new QWidget(this);
    auto *currentColumn = new QVBoxLayout(current);
    currentColumn->setContentsMargins(0, 0, 0, 0);
    currentColumn->setSpacing(6);
    m_button = new RecommendButton(current);
    connect(m_button, &QAbstractButton::clicked, this, [this] { recommend(); });
    m_box = new FormPathBox(QString(), u"未设置，发布时自动匹配"_s, kWidth, m_button, current);
    currentColumn->addWidget(m_box);
    m_errorLabel = new QLabel(current);
    m_errorLabel->setFont(FormStyle::font(12));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setMaximumWidth(kWidth);
    currentColumn->addWidget(m_errorLabel);
    column->addWidget(new FormRow(u"当前类目"_s, false, u"不选择也可以发布，系统会按标题自动匹配类目"_s, current, this));

    m_list = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    m_resultsRow = new FormRow(u"推荐结果"_s, false, u"根据标题和描述推荐，点选后写入当前类目"_s, m_list, this);
    column->addWidget(m_resultsRow);
    // A null event only sets the error label's colour, without calling the base class.
    changeEvent(nullptr);
    render();
}

void FormCategoryField::setTitle(const QString &title)
{
    m_title = title;
    render();
}

void FormCategoryField::setDescription(const QString &description)
{
    m_description = description;
    render();
}

bool FormCategoryField::canRecommend() const
{
    // Only spaces and tabs count as blank; a line break is text.
    return hasText(m_title) || hasText(m_description);
}

QString FormCategoryField::displayText(const CategoryCandidate &candidate)
{
    // A path of A and B gives "A > B"; an empty path falls back to the name.
    return candidate.path.isEmpty() ? candidate.name : candidate.path.join(u" > "_s);
}

QCoro::Task<void> FormCategoryField::recommend()
{
    // A request already in flight, or a blank title and description, makes this a no-op.
    if (m_loading || !canRecommend())
        co_return;
    // The widget can be destroyed while the request is pending; `self` becomes null then, and the
    // check after the await stops before any member is touched.
    QPointer<FormCategoryField> self(this);
    const quint64 generation = ++m_generation;
    m_loading = true;
    // The old error is cleared when the request starts, not when it ends.
    m_error.reset();
    render();
    std::optional<QList<CategoryCandidate>> result;
    std::optional<QString> failure;
    try {
        result = co_await API::recommendCategory(m_title, m_description, m_accountId);
    } catch (const APIError &e) {
        // Only APIError is turned into a message.
        failure = e.message;
    }
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (result) {
        m_candidates = *result;
        if (m_candidates.isEmpty())
            m_error = u"没有推荐结果，请完善标题或描述"_s;
        // A successful reply replaces the whole list; an empty one also removes the old rows.
        rebuildRows();
    } else {
        m_error = failure; // the earlier suggestions stay
    }
    render();
}

void FormCategoryField::choose(const CategoryCandidate &candidate)
{
    // insert overwrites keys that are already present.
    for (auto it = candidate.fields.constBegin(); it != candidate.fields.constEnd(); ++it)
        m_fields.insert(it.key(), it.value());
    // A confidence belongs to the category it was given for: a choice
    // without a score leaves none behind from an earlier choice.
    if (!candidate.fields.contains("category_confidence"_L1))
        m_fields.remove("category_confidence"_L1);
    m_chosen = displayText(candidate);
    // Rows are matched by their shown text, so a row is marked when its text equals the chosen
    // text.
    for (FormCandidateRow *row : std::as_const(m_rows))
        row->setSelected(row->path() == *m_chosen);
    render();
    Q_EMIT fieldsChanged(m_fields);
}

void FormCategoryField::rebuildRows()
{
    // Deleting the old rows also removes their connections.
    qDeleteAll(m_rows);
    m_rows.clear();
    // Tab order runs from the button down through the rows in list order.
    QWidget *previous = m_button;
    for (const CategoryCandidate &candidate : std::as_const(m_candidates)) {
        const QString text = displayText(candidate);
        auto *row = new FormCandidateRow(text, FormCandidateRow::percent(candidate.score), m_chosen == text, kWidth, m_list);
        connect(row, &QAbstractButton::clicked, this, [this, candidate] { choose(candidate); });
        m_listLayout->addWidget(row);
        m_rows.append(row);
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
}

void FormCategoryField::render()
{
    // A chosen candidate wins over the text given at construction.
    m_box->setPath(m_chosen.value_or(m_current));
    auto *button = static_cast<RecommendButton *>(m_button);
    button->active = canRecommend();
    // The button stays disabled while loading or while there is nothing to recommend from, and it
    // shows accent whenever a request would be allowed.
    button->setEnabled(!m_loading && canRecommend());
    button->setLoading(m_loading);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    // On a failure the earlier candidates stay, so the results row stays visible.
    m_resultsRow->setVisible(!m_candidates.isEmpty());
}

void FormCategoryField::changeEvent(QEvent *event)
{
    if (!event || event->type() == QEvent::PaletteChange)
        FormStyle::setTextColor(m_errorLabel, FormStyle::red(palette()));
    if (event)
        QWidget::changeEvent(event);
}

QString FormCategoryField::boxText() const { return m_box->shownText(); }

bool FormCategoryField::boxShowsPlaceholder() const { return m_box->showsPlaceholder(); }

// isHidden, not isVisible, so the answer does not depend on whether the parent is on screen.
bool FormCategoryField::showsCandidates() const { return !m_resultsRow->isHidden(); }

#include "moc_FormCategoryField.cpp"
