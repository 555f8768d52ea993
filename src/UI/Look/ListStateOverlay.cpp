/*
 * An overlay centred over a list that shows a spinner, an error with buttons, or an empty text.
 * render and setState (through showParts) reduce a list's state to a few flags, and every path
 * ends in apply, which sets each part's visibility and the text colour in one place. place then
 * sizes and centres the overlay, and shownText and showsSpinner report what is actually on screen.
 */
#include "UI/Look/ListStateOverlay.h"

#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>

ListStateOverlay::ListStateOverlay(QWidget *parent, qreal textSize, Icon icon)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    m_spinner = new Spinner(Spinner::Size::Regular, this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    if (icon == Icon::AboveText) {
        m_icon = new QLabel(this);
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
    }
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(FormStyle::font(textSize));
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    m_buttons = new QWidget(this);
    m_buttonLayout = new QHBoxLayout(m_buttons);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(8);
    column->addWidget(m_buttons, 0, Qt::AlignHCenter);
    // The button row starts hidden; apply shows it only for a failed load.
    m_buttons->hide();
}

void ListStateOverlay::addButton(QWidget *button)
{
    m_buttonLayout->addWidget(button);
}

void ListStateOverlay::render(bool loading, bool empty, const std::optional<QString> &error,
                              const QString &emptyText, const QPalette &pal)
{
    bool spinner = false;
    bool failed = false;
    QString text;
    // The order matters: loading with no rows wins over an error. A list that has rows gets no
    // spinner and no text, so the overlay hides.
    if (loading && empty) {
        spinner = true;
    } else if (error && empty) {
        text = errorText(error);
        failed = true;
    } else if (empty) {
        text = emptyText;
    }
    // The overlay shows only with a spinner or a non-empty text; an empty list with an empty
    // `emptyText` hides it.
    apply(spinner || !text.isEmpty(), spinner, failed, text, pal);
}

QString ListStateOverlay::errorText(const std::optional<QString> &error)
{
    // An error that is present but empty also gets the default text.
    return error && !error->isEmpty() ? *error : QStringLiteral("加载失败");
}

void ListStateOverlay::showParts(bool shown, bool spinning, bool failed, const QString &text)
{
    // The colours come from the parent's palette, the screen the list is on, and from the
    // overlay's own palette only when it has no parent.
    apply(shown, spinning, failed, text, parentWidget() ? parentWidget()->palette() : palette());
}

void ListStateOverlay::apply(bool shown, bool spinning, bool failed, const QString &text, const QPalette &pal)
{
    m_spinner->setVisible(spinning);
    // The icon shows only in a shown state that is neither loading nor failed.
    if (m_icon)
        m_icon->setVisible(shown && !spinning && !failed);
    m_text->setVisible(!text.isEmpty());
    m_text->setText(text);
    FormStyle::setTextColor(m_text, failed ? FormStyle::red(pal) : FormStyle::secondary(pal));
    m_buttons->setVisible(failed);
    setVisible(shown);
}

void ListStateOverlay::place(const QRect &area, int minWidth)
{
    if (!isVisibleTo(parentWidget()))
        return;
    // As wide as its content asks, at least minWidth, at most the area; as
    // tall as its text needs at that width (a wrapped text's own size hint
    // is a narrow guess that breaks even a short error over two lines).
    const int width = std::min(std::max(sizeHint().width(), minWidth), area.width());
    const int height = std::min(hasHeightForWidth() ? heightForWidth(width) : sizeHint().height(), area.height());
    const QSize size(width, height);
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    raise();
}

QString ListStateOverlay::shownText() const
{
    // isVisibleTo looks at visibility set relative to the widget given, so these answers hold even
    // before the window is on screen.
    return isVisibleTo(parentWidget()) && m_text->isVisibleTo(this) ? m_text->text() : QString();
}

bool ListStateOverlay::showsSpinner() const
{
    return isVisibleTo(parentWidget()) && m_spinner->isVisibleTo(this);
}
