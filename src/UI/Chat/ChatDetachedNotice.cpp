/*
 * Lays out a vertically centred column with a symbol, a headline, a wrapping line of advice and a
 * centred pair of buttons, all painted over the form's text background. Each button's click is
 * passed on as the focusClicked or mergeClicked signal. The headline stays empty until setTitle
 * fills it, and headline() reads it back.
 */
#include "UI/Chat/ChatDetachedNotice.h"

#include "UI/Look/ChatSymbol.h"
#include "UI/Look/ChatText.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ChatDetachedNotice::ChatDetachedNotice(QWidget *parent)
    : QWidget(parent)
{
    // One colour function, which takes the palette, serves both the symbol and the advice text.
    auto tertiary = [](const QPalette &pal) { return FormStyle::tertiary(pal); };
    auto *column = new QVBoxLayout(this);
    column->setSpacing(14);
    // Together with the stretch at the end, this equal stretch above the content keeps the column
    // vertically centred.
    column->addStretch(1);
    column->addWidget(new ChatSymbol(QStringLiteral("macwindow.on.rectangle"), 46, tertiary, this), 0,
                      Qt::AlignHCenter);
    m_headline = new ChatText({}, 15, [](const QPalette &pal) { return FormStyle::primary(pal); }, this);
    m_headline->setWeight(QFont::Medium);
    column->addWidget(m_headline, 0, Qt::AlignHCenter);
    auto *advice = new ChatText(QStringLiteral("也可以在左侧账号头像里切换到其他账号，或打开「全部账号会话」"), 12,
                                   tertiary, this);
    advice->setMaxLines(0);
    advice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *adviceBox = new QHBoxLayout;
    // The 24-pixel side margins keep the wrapped advice narrower than the notice itself.
    adviceBox->setContentsMargins(24, 0, 24, 0);
    adviceBox->addWidget(advice);
    column->addLayout(adviceBox);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Stretches on both sides centre the two buttons in the row.
    buttons->addStretch(1);
    m_focus = new FormButton(QStringLiteral("前往窗口"), FormButton::Look::Primary, [this] { Q_EMIT focusClicked(); }, this);
    m_merge = new FormButton(QStringLiteral("合并回主窗口"), FormButton::Look::Plain, [this] { Q_EMIT mergeClicked(); }, this);
    buttons->addWidget(m_focus);
    buttons->addWidget(m_merge);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
}

void ChatDetachedNotice::setTitle(const QString &accountTitle)
{
    // Example: an account title "A" gives the headline "「A」已在独立窗口中打开".
    m_headline->setText(QStringLiteral("「") + accountTitle + QStringLiteral("」已在独立窗口中打开"));
}

QString ChatDetachedNotice::headline() const { return m_headline->text(); }

void ChatDetachedNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

#include "moc_ChatDetachedNotice.cpp"
