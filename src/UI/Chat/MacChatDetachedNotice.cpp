/*
 * Shows, in place of a chat section, a centred notice that an account's chat is open in a window
 * of its own, with a symbol, a headline, a wrapped advice line and two buttons. The buttons only
 * emit focusClicked and mergeClicked; acting on them is left to whoever connects to them. The
 * headline starts empty and stays so until setTitle is called.
 */
#include "UI/Chat/MacChatDetachedNotice.h"

#include "UI/Look/MacChatSymbol.h"
#include "UI/Look/MacChatText.h"
#include "UI/Form/MFButton.h"
#include "UI/Look/MFStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

MacChatDetachedNotice::MacChatDetachedNotice(QWidget *parent)
    : QWidget(parent)
{
    auto tertiary = [](const QPalette &pal) { return MFStyle::tertiary(pal); };
    auto *column = new QVBoxLayout(this);
    column->setSpacing(14);
    // The stretch here and the one added last split the spare height evenly, so the block stays
    // vertically centred however tall the notice is.
    column->addStretch(1);
    column->addWidget(new MacChatSymbol(QStringLiteral("macwindow.on.rectangle"), 46, tertiary, this), 0,
                      Qt::AlignHCenter);
    m_headline = new MacChatText({}, 15, [](const QPalette &pal) { return MFStyle::primary(pal); }, this);
    m_headline->setWeight(QFont::Medium);
    column->addWidget(m_headline, 0, Qt::AlignHCenter);
    auto *advice = new MacChatText(QStringLiteral("也可以在左侧账号头像里切换到其他账号，或打开「全部账号会话」"), 12,
                                   tertiary, this);
    // A max line count of zero lets the advice wrap over as many lines as it needs; the 24-pixel
    // side margins of its row keep it off the edges.
    advice->setMaxLines(0);
    advice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *adviceBox = new QHBoxLayout;
    adviceBox->setContentsMargins(24, 0, 24, 0);
    adviceBox->addWidget(advice);
    column->addLayout(adviceBox);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_focus = new MFButton(QStringLiteral("前往窗口"), MFButton::Look::Primary, [this] { Q_EMIT focusClicked(); }, this);
    m_merge = new MFButton(QStringLiteral("合并回主窗口"), MFButton::Look::Plain, [this] { Q_EMIT mergeClicked(); }, this);
    buttons->addWidget(m_focus);
    buttons->addWidget(m_merge);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
}

void MacChatDetachedNotice::setTitle(const QString &accountTitle)
{
    // The account title is wrapped in corner brackets and put in front of the fixed message; an
    // empty title still gives the brackets and the message.
    m_headline->setText(QStringLiteral("「") + accountTitle + QStringLiteral("」已在独立窗口中打开"));
}

QString MacChatDetachedNotice::headline() const { return m_headline->text(); }

void MacChatDetachedNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole rect is filled with the text background, so the notice has an opaque backing under
    // its children.
    p.fillRect(rect(), MFStyle::textBackground(palette()));
}

#include "moc_MacChatDetachedNotice.cpp"
