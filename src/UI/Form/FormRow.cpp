/*
 * Builds a labelled form row: a fixed-width label column on the left, top-aligned, and a column
 * holding the content with an optional hint under it. The label is a private RowLabel that wraps
 * its text with QTextLayout and draws each line flush right. lines() is the single wrapping
 * routine, used for the label's height, for painting and for shownLabel, so the three always
 * agree. Making a row required narrows the first line to make room for the star, which can change
 * the line breaks and the height.
 */
#include "UI/Form/FormRow.h"

#include "UI/Look/FormStyle.h"
#include "UI/Form/FormText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <QtMath>

namespace {

constexpr qreal kLabelSize = 13.5;
constexpr int kLabelTop = 8;

// The label column: "*" (when required) and the label, trailing-aligned.
// A label longer than the column wraps onto further lines, each aligned to
// the trailing edge, the star before the first.
class RowLabel : public QWidget
{
public:
    RowLabel(const QString &text, bool required, QWidget *parent)
        : QWidget(parent), m_text(text), m_required(required)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(FormStyle::font(kLabelSize));
        // Height is kLabelTop plus n line spacings less one trailing leading, at least one line
        // even for empty text; e.g. spacing 18, leading 1, two lines: 8 + ceil(35) = 43.
        return QSize(FormRow::kLabelWidth, kLabelTop + qCeil(fm.lineSpacing() * std::max<qsizetype>(1, lines().size())
                                                           - fm.leading()));
    }

    // The label broken into the lines drawn.
    QStringList lines() const
    {
        const QFont f = FormStyle::font(kLabelSize);
        const QFontMetricsF fm(f);
        // The first line loses the star's width plus the same 3-pixel gap paintEvent leaves
        // between star and text.
        const qreal first = FormRow::kLabelWidth - (m_required ? fm.horizontalAdvance(QStringLiteral("*")) + 3 : 0);
        QTextLayout layout(m_text, f);
        QTextOption option;
        // A word longer than a line is broken mid-word instead of spilling past the column.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList out;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(out.isEmpty() ? first : FormRow::kLabelWidth);
            // Trimmed, so the spaces at a break are not counted when right-aligning or placing the
            // star.
            out.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return out;
    }

    void setRequired(bool required)
    {
        m_required = required;
        // The star changes the first line's width, which can change the line count and so the
        // height.
        updateGeometry();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont f = FormStyle::font(kLabelSize);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const QStringList shown = lines();
        for (int i = 0; i < shown.size(); ++i) {
            // Lines step by lineSpacing from kLabelTop, the same rhythm sizeHint counts.
            const QRectF line(0, kLabelTop + i * fm.lineSpacing(), width(), fm.height());
            p.setPen(FormStyle::primary(palette(), 0.85));
            p.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shown.at(i));
            if (i == 0 && m_required) {
                const qreal textWidth = fm.horizontalAdvance(shown.at(i));
                const qreal starWidth = fm.horizontalAdvance(QStringLiteral("*"));
                // The star sits just left of the first line's measured text, 3 pixels away,
                // because the text is right-aligned against the column's edge.
                const QRectF star(line.right() - textWidth - 3 - starWidth, line.top(), starWidth, line.height());
                p.setPen(FormStyle::red(palette()));
                p.drawText(star, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("*"));
            }
        }
    }

private:
    QString m_text;
    bool m_required;
};

} // namespace

FormRow::FormRow(const QString &label, bool required, const QString &hint, QWidget *content, QWidget *parent)
    : QWidget(parent), m_label(label), m_required(required), m_content(content)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_labelView = new RowLabel(label, required, this);
    // AlignTop keeps the label level with the top of tall content instead of centring it.
    row->addWidget(m_labelView, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (content)
        column->addWidget(content, 0, Qt::AlignLeft);
    // A null hint means none; an empty but non-null string still creates a hint widget.
    if (!hint.isNull()) {
        m_hint = new FormText(hint, 12, [](const QPalette &pal) { return FormStyle::tertiary(pal); }, this);
        column->addWidget(m_hint);
    }
    // Stretch 1 gives all spare width to the content column; the label stays at its fixed width.
    row->addLayout(column, 1);
}

void FormRow::setRequired(bool required)
{
    // Unchanged values skip the relayout and repaint.
    if (m_required == required)
        return;
    m_required = required;
    // m_labelView is always the RowLabel made in the constructor.
    static_cast<RowLabel *>(m_labelView)->setRequired(required);
}

QString FormRow::shownLabel() const
{
    // Joined with no separator, so the trimmed spaces at breaks are gone: a label broken into
    // "Delivery" and "address" reads "Deliveryaddress".
    return static_cast<const RowLabel *>(m_labelView)->lines().join(QString());
}

#include "moc_FormRow.cpp"
