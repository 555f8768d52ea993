/*
 * Shows a drop-down select: a painted closed face serves as a FormMenu's label, and the menu's
 * items are built from the options each time the provider is asked. An item is checked when its
 * value equals the selection; choosing one stores it, repaints the face and emits
 * selectionChanged. setSelection and setOptions only repaint the face. The face reads
 * showsPlaceholder and shownText from the select, so a selection that matches no option shows the
 * placeholder in a dimmer colour.
 */
#include "UI/Form/FormSelect.h"

#include "UI/Form/FormMenu.h"
#include "UI/Look/FormStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// The closed field drawn as the menu's label.
class SelectFace : public QWidget
{
public:
    SelectFace(const FormSelect *select, int width) : m_select(select), m_width(width) {}

    QSize sizeHint() const override { return QSize(m_width, 34); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        const bool enabled = isEnabled();
        // Disabled selects draw everything at 0.65 opacity over a faint fill.
        p.setOpacity(enabled ? 1.0 : 0.65);
        const QRectF box(0, 0, width(), height());
        FormStyle::fillRounded(p, box, FormStyle::kFieldRadius,
                             enabled ? FormStyle::textBackground(pal) : FormStyle::primary(pal, 0.05),
                             FormStyle::border(pal), 1);
        const qreal chev = FormStyle::symbolBox(11);
        // The chevron sits 10 pixels from the right edge, centred vertically.
        const QRectF chevRect(width() - 10 - chev, (height() - chev) / 2, chev, chev);
        FormStyle::chevron(p, chevRect, FormStyle::Chevron::Down, FormStyle::secondary(pal), 1.6);
        const QFont f = FormStyle::font(13.5);
        p.setFont(f);
        p.setPen(m_select->showsPlaceholder() ? FormStyle::tertiary(pal) : FormStyle::primary(pal));
        // Text runs from x 10 to 4 pixels before the chevron; e.g. width 240 with a 14 chevron box
        // leaves 240 - 10 - 14 - 4 - 10 = 202, and longer text is elided.
        const QRectF text(10, 0, std::max<qreal>(0, chevRect.left() - 4 - 10), height());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(f).elidedText(m_select->shownText(), Qt::ElideRight, text.width()));
    }

private:
    const FormSelect *m_select;
    int m_width;
};

} // namespace

FormSelect::FormSelect(QList<Option> options, const QVariant &selection, const QString &placeholder, qreal width,
                   QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_selection(selection), m_placeholder(placeholder),
      m_width(qRound(width))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *face = new SelectFace(this, m_width);
    // The menu is at least 180 wide, even when the field is narrower.
    m_menu = new FormMenu({}, std::max<qreal>(width, 180), Qt::BottomEdge, face, this);
    // Items are rebuilt from the current options and selection each time, so a changed list or
    // selection shows without rebuilding the menu.
    m_menu->setItemsProvider([this] {
        QList<FormMenuItem> items;
        for (const Option &option : std::as_const(m_options)) {
            // Each action keeps its own copy of the value.
            const QVariant value = option.first;
            items.append(FormMenuItem::action(
                option.second,
                [this, value] {
                    m_selection = value;
                    update();
                    // The face draws the selection, so it must repaint too.
                    m_menu->label()->update();
                    Q_EMIT selectionChanged(value);
                },
                {.checked = value == m_selection}));
        }
        return items;
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_menu);
    // Focus given to the select goes to the menu.
    setFocusProxy(m_menu);
}

void FormSelect::setSelection(const QVariant &selection)
{
    m_selection = selection;
    m_menu->label()->update();
}

void FormSelect::setOptions(QList<Option> options)
{
    m_options = std::move(options);
    // The selection is kept even if no new option matches it; the face then shows the placeholder.
    m_menu->label()->update();
}

bool FormSelect::showsPlaceholder() const
{
    // With no options, or no matching value, the placeholder is shown.
    for (const Option &option : m_options)
        if (option.first == m_selection)
            return false;
    return true;
}

QString FormSelect::shownText() const
{
    // The first option with a matching value wins when values repeat.
    for (const Option &option : m_options)
        if (option.first == m_selection)
            return option.second;
    return m_placeholder;
}

#include "moc_FormSelect.cpp"
