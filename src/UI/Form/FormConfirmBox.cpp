/*
 * Builds the confirmation as a fixed-size column of two word-wrapped labels, a gap, and a trailing
 * row of the cancel and confirm buttons. Each button stores itself in m_clicked before closing the
 * dialog, so clickedButton stays null after Esc. fitWidth fixes both labels to one width and runs
 * at construction and again on show. The destructive flag chooses which button is the default and
 * takes the first focus.
 */
#include "UI/Form/FormConfirmBox.h"

#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The width a text needs to stand on one line per line break.
int confirmTextNaturalWidth(const QLabel *label)
{
    // A hidden label, such as an empty message, adds no width.
    if (!label || label->isHidden())
        return 0;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    // Each explicit line is measured on its own, because word wrapping is what the fitted width
    // tries to avoid.
    for (const QString &line : label->text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // A pixel of slack: a text measured exactly may still wrap its last glyph.
    return widest + 2;
}

} // namespace

FormConfirmBox::FormConfirmBox(const QString &title, const QString &message, const QString &confirmTitle,
                               bool destructive, QWidget *parent)
    : QDialog(parent)
    , m_destructive(destructive)
{
    setObjectName(u"confirmDialog"_s);
    setWindowTitle(confirmTitle);
    setSizeGripEnabled(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(8);
    // SetFixedSize makes the dialog take its layout's size hint, so it follows the labels' fixed
    // widths and cannot be resized.
    column->setSizeConstraint(QLayout::SetFixedSize);

    m_title = new QLabel(title, this);
    m_title->setObjectName(u"confirmTitle"_s);
    m_title->setFont(FormStyle::font(15, QFont::DemiBold));
    m_message = new QLabel(message, this);
    m_message->setObjectName(u"confirmMessage"_s);
    m_message->setFont(FormStyle::font(13));
    FormStyle::setTextColor(m_message, FormStyle::secondary(palette()));
    m_message->setVisible(!message.isEmpty());
    for (QLabel *label : {m_title, m_message}) {
        PlainText::setPlain(label);
        label->setWordWrap(true);
        // Without text interaction, the labels neither select text nor take focus.
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        column->addWidget(label);
    }
    column->addSpacing(10);

    // FormButton shows an "&" as written and makes no mnemonic of it, so a
    // title like "删除「A&B」" neither loses its "&" nor answers Alt+B.
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] {
        m_clicked = m_cancel;
        reject();
    }, this);
    m_cancel->setObjectName(u"confirmCancel"_s);
    m_confirm = new FormButton(confirmTitle, destructive ? FormButton::Look::Danger : FormButton::Look::Primary, [this] {
        m_clicked = m_confirm;
        accept();
    }, this);
    m_confirm->setObjectName(u"confirmDestructive"_s);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    for (FormButton *button : {m_cancel, m_confirm}) {
        // A button is at least kMinButtonWidth wide, and wider when its title needs it; a short
        // "取消" gets 88.
        button->setMinimumWidth(std::max(kMinButtonWidth, button->sizeHint().width()));
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    // A destructive action is never one Return away; any other is.
    FormButton *byDefault = defaultButton();
    byDefault->setAutoDefault(true);
    byDefault->setDefault(true);
    if (destructive)
        m_cancel->setPrimary(true);
    // The default button takes the first focus.
    byDefault->setFocus(Qt::OtherFocusReason);
    fitWidth();
}

QString FormConfirmBox::text() const { return m_title->text(); }

QString FormConfirmBox::informativeText() const { return m_message->text(); }

FormButton *FormConfirmBox::defaultButton() const { return m_destructive ? m_cancel : m_confirm; }

void FormConfirmBox::fitWidth()
{
    // The 10 is the spacing between the two buttons; the stretch before them needs no width.
    int buttonsWidth = 10;
    for (FormButton *button : {m_cancel, m_confirm})
        buttonsWidth += std::max(button->minimumWidth(), button->sizeHint().width());
    const int natural =
        std::max({confirmTextNaturalWidth(m_title), confirmTextNaturalWidth(m_message), buttonsWidth});
    // For example, a 200-wide title with buttons of 88+88+10 is 200 natural, which is raised to
    // 320. A 700-wide line is cut to 520 and wraps.
    const int width = std::clamp(natural, kMinTextWidth, kMaxTextWidth);
    m_title->setFixedWidth(width);
    m_message->setFixedWidth(width);
}

void FormConfirmBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        FormStyle::setTextColor(m_message, FormStyle::secondary(palette()));
}

void FormConfirmBox::showEvent(QShowEvent *event)
{
    // The style may have changed the fonts since construction.
    fitWidth();
    QDialog::showEvent(event);
    // Focus is moved only when nothing inside the dialog holds it, so focus set before showing is
    // kept.
    if (FormButton *byDefault = defaultButton(); !focusWidget() || focusWidget() == this)
        byDefault->setFocus(Qt::OtherFocusReason);
}

#include "moc_FormConfirmBox.cpp"
