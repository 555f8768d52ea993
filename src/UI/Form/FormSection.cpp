/*
 * Builds a grouped settings section: an optional header, a rounded box whose vertical layout holds
 * rows with a hairline before each row after the first, and an optional footer. Padded rows sit in
 * holder widgets; labelled rows put a caption left and a control right. Flush rows fill the box
 * edge to edge, so a single CornerMask overlay is raised over them to repaint the corners in the
 * page colour and redraw the border. The page and box colours switch on whether the palette is
 * dark.
 */
#include "UI/Form/FormSection.h"

#include "UI/Look/FormStyle.h"
#include "UI/Form/FormText.h"
#include "UI/Look/Hairline.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The rounded box; children are clipped to its shape by a mask-free overlay:
// the box paints its fill, then an outline over the corners after children.
class GroupBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        // The border alpha (0.08 dark, 0.07 light) is the same one CornerMask redraws, so the two
        // outlines match.
        FormStyle::fillRounded(p, QRectF(rect()), FormSection::kRadius, FormSection::boxColor(pal),
                             FormStyle::primary(pal, FormStyle::isDark(pal) ? 0.08 : 0.07), 1);
    }
};

// Covers what a flush row paints outside the box's rounded corners with the
// page colour, and redraws the box's border over it.
class CornerMask : public QWidget
{
public:
    explicit CornerMask(QWidget *box) : QWidget(box)
    {
        // Mouse events pass through to the rows under the mask.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The mask watches its box to keep its size and stay on top.
        box->installEventFilter(this);
        setGeometry(box->rect());
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            // Raising after each resize and each new child keeps the mask above rows added later.
            raise();
        } else if (e->type() == QEvent::ChildAdded) {
            raise();
        }
        // Returning false lets the box handle every event as usual.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath inside;
        inside.addRoundedRect(QRectF(rect()), FormSection::kRadius, FormSection::kRadius);
        // Rectangle minus rounded rectangle leaves only the four corner slivers, so only those are
        // painted over.
        p.fillPath(outside.subtracted(inside), FormSection::pageColor(pal));
        // Insetting by half a pixel puts the 1-pixel pen on pixel centres; the radius shrinks by
        // the same half to stay concentric.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(FormStyle::primary(pal, FormStyle::isDark(pal) ? 0.08 : 0.07), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, FormSection::kRadius - 0.5, FormSection::kRadius - 0.5);
    }
};

// Makes a FormText with a font size, weight and palette-driven colour.
FormText *caption(const QString &text, qreal size, QFont::Weight weight, FormText::ColorFn color, QWidget *parent)
{
    auto *label = new FormText(text, size, std::move(color), parent);
    label->setWeight(weight);
    return label;
}

} // namespace

FormSection::FormSection(const QString &header, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // An empty header, not just a null one, leaves the section without a header.
    if (!header.isEmpty()) {
        m_header = caption(header, 13, QFont::DemiBold, [](const QPalette &pal) { return FormStyle::primary(pal, 0.85); },
                           this);
        column->addWidget(m_header);
    }
    m_box = new GroupBox(this);
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_box);
}

void FormSection::addSeparatorIfNeeded()
{
    // The layout holds only rows and hairlines, alternating; setRowVisible relies on the item
    // before a row being its hairline. Hidden rows still count here.
    if (m_rows->count() > 0)
        m_rows->addWidget(new Hairline({.color = Hairline::primary(0.08), .leading = FormSection::kRowPadH}, m_box));
}

QWidget *FormSection::addRow(QWidget *row)
{
    addSeparatorIfNeeded();
    auto *holder = new QWidget(m_box);
    auto *l = new QHBoxLayout(holder);
    // The holder carries the 14/10 padding, so the row itself needs none.
    l->setContentsMargins(kRowPadH, kRowPadV, kRowPadH, kRowPadV);
    l->addWidget(row);
    m_rows->addWidget(holder);
    return holder;
}

void FormSection::setRowVisible(QWidget *holder, bool visible)
{
    const int index = m_rows->indexOf(holder);
    // Widgets not in this section's rows are ignored.
    if (index < 0)
        return;
    holder->setVisible(visible);
    if (index > 0) {
        // The first row has no hairline above it, so only later rows hide one with themselves.
        if (QWidget *line = m_rows->itemAt(index - 1)->widget())
            line->setVisible(visible);
    }
}

QWidget *FormSection::addLabeledRow(const QString &title, QWidget *control)
{
    addSeparatorIfNeeded();
    auto *holder = new QWidget(m_box);
    auto *l = new QHBoxLayout(holder);
    // Labelled rows are 2 pixels shorter top and bottom than plain rows.
    l->setContentsMargins(kRowPadH, kRowPadV - 2, kRowPadH, kRowPadV - 2);
    l->setSpacing(12);
    auto *label = caption(title, 13, QFont::Normal, [](const QPalette &pal) { return FormStyle::primary(pal); }, holder);
    // The title stays on one line, so the control keeps its place on the right.
    label->setWrap(false);
    l->addWidget(label, 0, Qt::AlignVCenter);
    // The stretch pushes the control to the right edge.
    l->addStretch(1);
    l->addWidget(control, 0, Qt::AlignVCenter);
    m_rows->addWidget(holder);
    return holder;
}

void FormSection::addFlushRow(QWidget *row)
{
    addSeparatorIfNeeded();
    // Reparented into the box, with no holder, so it reaches all four edges.
    row->setParent(m_box);
    m_rows->addWidget(row);
    // The row paints square corners; the mask rounds them off.
    // CornerMask has no meta-object of its own, so look it up by type, not qobject_cast.
    CornerMask *mask = nullptr;
    for (QObject *child : m_box->children()) {
        // At most one mask per box: an existing one is reused.
        if ((mask = dynamic_cast<CornerMask *>(child)))
            break;
    }
    if (!mask)
        mask = new CornerMask(m_box);
    // Raised at once as well, since the new row was just added above it.
    mask->raise();
}

void FormSection::setFooter(const QString &footer)
{
    // Made on the first call and appended after the box; later calls only change its text.
    if (!m_footer) {
        m_footer = caption(footer, 12, QFont::Normal, [](const QPalette &pal) { return FormStyle::secondary(pal); },
                           this);
        // layout() is the column made in the constructor.
        static_cast<QVBoxLayout *>(layout())->addWidget(m_footer);
    }
    m_footer->setText(footer);
}

QColor FormSection::pageColor(const QPalette &pal)
{
    return FormStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xF2, 0xF2, 0xF5);
}

QColor FormSection::boxColor(const QPalette &pal)
{
    return FormStyle::isDark(pal) ? QColor(0x2A, 0x2A, 0x2D) : QColor(Qt::white);
}

#include "moc_FormSection.cpp"
