/*
 * Paints the rounded frame around one editor and keeps the editor's palette derived from the box's
 * own: a transparent background and the kit's text colours. An event filter on the editor watches
 * its focus changes to switch the border. Until setEditor is called, applyPalette does nothing.
 */
#include "UI/Form/FormFieldBox.h"

#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QPainter>

FormFieldBox::FormFieldBox(QWidget *parent, bool dimsWhenDisabled)
    : QWidget(parent), m_dimsWhenDisabled(dimsWhenDisabled)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FormFieldBox::setEditor(QWidget *editor)
{
    m_editor = editor;
    // The box observes the editor's focus events and hands its own focus to the editor.
    m_editor->installEventFilter(this);
    setFocusProxy(m_editor);
    applyPalette();
}

void FormFieldBox::applyPalette()
{
    if (!m_editor)
        return;
    QPalette pal = palette();
    const bool dim = m_dimsWhenDisabled && !isEnabled();
    const QColor text = dim ? FormStyle::primary(pal, 0.6) : FormStyle::primary(pal);
    // All three colour groups are set so the editor looks the same in an inactive window and when
    // disabled. Only dimsWhenDisabled fades the text.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::transparent);
        pal.setColor(group, QPalette::Window, Qt::transparent);
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::PlaceholderText, FormStyle::tertiary(palette()));
    }
    m_editor->setPalette(pal);
}

void FormFieldBox::changeEvent(QEvent *e)
{
    // Enabling and disabling matter only to a box that dims.
    if (e->type() == QEvent::PaletteChange || (m_dimsWhenDisabled && e->type() == QEvent::EnabledChange))
        applyPalette();
    QWidget::changeEvent(e);
}

bool FormFieldBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The filter only records focus and does not consume the event, so the editor still
        // handles it.
        m_focused = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void FormFieldBox::paintBox(QPainter &p) const
{
    const QPalette pal = palette();
    const QRectF box(0, 0, width(), height());
    const QColor fill = m_dimsWhenDisabled && !isEnabled() ? FormStyle::primary(pal, 0.05) : FormStyle::textBackground(pal);
    // A disabled box never shows the accent ring, even while its editor holds focus. The focused
    // border is 1.5 wide, and the plain one is 1.
    const bool ring = m_focused && isEnabled();
    FormStyle::fillRounded(p, box, FormStyle::kFieldRadius, fill, ring ? FormStyle::accent(pal) : FormStyle::border(pal),
                           ring ? 1.5 : 1);
}

void FormFieldBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBox(p);
}
