/*
 * Builds one form row: a fixed-width label column on the left and a column on the right holding
 * the content and an optional hint. The label column is painted by `RowLabel`, which adds a red
 * star before labels marked required. The label's text starts `kLabelTop` pixels down from the
 * row's top, and the right column takes all remaining width.
 */
#include "mac/Form/MFRow.h"

#include "mac/Form/MFStyle.h"
#include "mac/Form/MFText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr qreal kLabelSize = 13.5;
constexpr int kLabelTop = 8;

// The label column: "*" (when required) and the label, trailing-aligned.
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
        const QFontMetricsF fm(MFStyle::font(kLabelSize));
        // The width is always `MFRow::kLabelWidth`. The height is the top offset plus the font
        // height, rounded up.
        return QSize(MFRow::kLabelWidth, kLabelTop + qCeil(fm.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont f = MFStyle::font(kLabelSize);
        p.setFont(f);
        const QFontMetricsF fm(f);
        const QRectF line(0, kLabelTop, width(), fm.height());
        // Left elision keeps the end of a long label and drops characters from its start.
        const QString text = fm.elidedText(m_text, Qt::ElideLeft, width());
        const qreal textWidth = fm.horizontalAdvance(text);
        p.setPen(MFStyle::primary(palette(), 0.85));
        p.drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
        if (m_required) {
            const qreal starWidth = fm.horizontalAdvance(QStringLiteral("*"));
            // The star sits 3 pixels before the right-aligned text, measured from the elided
            // string: with a width of 100, text of 40 and a star of 8, the star starts at 49.
            const QRectF star(line.right() - textWidth - 3 - starWidth, line.top(), starWidth, line.height());
            p.setPen(MFStyle::red(palette()));
            p.drawText(star, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("*"));
        }
    }

private:
    QString m_text;
    bool m_required;
};

} // namespace

MFRow::MFRow(const QString &label, bool required, const QString &hint, QWidget *content, QWidget *parent)
    : QWidget(parent), m_label(label), m_required(required), m_content(content)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new RowLabel(label, required, this), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The content keeps its own width at the left instead of stretching across the column.
    if (content)
        column->addWidget(content, 0, Qt::AlignLeft);
    // A null hint adds no hint label. An empty but non-null string still adds an empty hint label
    // and its spacing.
    if (!hint.isNull()) {
        m_hint = new MFText(hint, 12, [](const QPalette &pal) { return MFStyle::tertiary(pal); }, this);
        column->addWidget(m_hint);
    }
    // Stretch 1 gives the content column all width left after the label and the 16-pixel gap.
    row->addLayout(column, 1);
}

#include "moc_MFRow.cpp"
