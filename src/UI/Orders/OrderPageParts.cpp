/*
 * Factory functions that each create one small, fully configured widget for the order page's
 * cards. The given parent owns the result, and no state is kept between calls.
 */
#include "UI/Orders/OrderPageParts.h"

#include "Core/ToastCenter.h"
#include "Models/NamedColor.h"
#include "Platform/Pasteboard.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"

#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace OrderPageParts {

QLabel *label(const QString &text, qreal size, QWidget *parent, QFont::Weight weight, const QColor &color)
{
    auto *l = new QLabel(text, parent);
    // Plain text format means tags or entities in outside text are shown as written.
    l->setTextFormat(Qt::PlainText);
    l->setFont(FormStyle::font(size, weight));
    // An invalid colour, the default, leaves the label on its inherited text colour.
    if (color.isValid())
        FormStyle::setTextColor(l, color);
    return l;
}

QToolButton *copyButton(const QString &text, const QString &toast, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(u"orderPageCopy"_s);
    button->setText(u"复制"_s);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(FormStyle::font(14, QFont::Medium));
    button->setFocusPolicy(Qt::TabFocus);
    // The text colour comes from the palette's highlight role through the style sheet, so it
    // follows palette changes.
    button->setStyleSheet(u"QToolButton { border: none; padding: 0 2px; color: palette(highlight); }"_s);
    // text and toast are captured by value when the button is made, and the button is the
    // connection's context.
    QObject::connect(button, &QToolButton::clicked, button, [text, toast] {
        Pasteboard::copy(text);
        ToastCenter::shared().confirmCopy(toast);
    });
    return button;
}

QLabel *outlineTag(const QString &text, QWidget *parent)
{
    auto *tag = new QLabel(text, parent);
    tag->setObjectName(u"orderOutlineTag"_s);
    tag->setTextFormat(Qt::PlainText);
    tag->setFont(FormStyle::font(12));
    const QColor orange = NamedColor::orange();
    // The border repeats the orange as RGB components so it can carry 0.7 opacity; the text uses
    // the colour's name.
    tag->setStyleSheet(u"QLabel { color: %1; border: 1px solid rgba(%2, %3, %4, 0.7); border-radius: 4px;"
                       " padding: 1px 5px; background: transparent; }"_s.arg(orange.name())
                           .arg(orange.red())
                           .arg(orange.green())
                           .arg(orange.blue()));
    // A fixed policy keeps the tag at its text width inside a row.
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tag;
}

QWidget *shortDivider(QWidget *parent)
{
    auto *line = new Hairline(Qt::Vertical, parent);
    line->setFixedHeight(14);
    return line;
}

} // namespace OrderPageParts
