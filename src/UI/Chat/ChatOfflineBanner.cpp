/*
 * Shows a reddish band with a heading, one clickable line per offline account and a fixed note on
 * the consequences. It starts hidden, and setAccounts shows it only for a non-empty list. The
 * lines are rebuilt only when the list differs from the last one shown. Each line captures its
 * account id and emits accountClicked with it. The heading and line texts come from ChatListRules.
 */
#include "UI/Chat/ChatOfflineBanner.h"

#include "Features/Chat/ChatListRules.h"
#include "UI/Look/ChatSymbol.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One account's line: plain text that acts as a button.
class Line : public QAbstractButton
{
public:
    explicit Line(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        FormStyle::trackKeyboardFocus();
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(Appearance::font(12));
        return QSize(int(std::ceil(fm.horizontalAdvance(text()))), int(std::ceil(fm.height())));
    }
    // A minimum width of 0 lets long lines shrink; paintEvent elides them to the width they get.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QFont font = Appearance::font(12);
        p.setFont(font);
        p.setPen(FormStyle::secondary(palette()));
        // The focus ring is painted before the text, so the text lies over it.
        if (FormStyle::showsFocus(this))
            FormStyle::focusRing(p, QRectF(rect()), 3, palette());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

ChatOfflineBanner::ChatOfflineBanner(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(5);

    auto *top = new QHBoxLayout;
    top->setSpacing(7);
    auto red = [](const QPalette &pal) { return FormStyle::red(pal); };
    top->addWidget(new ChatSymbol(QStringLiteral("wifi.exclamationmark"), 12.5, red, this));
    m_heading = new ChatText({}, 12.5, red, this);
    m_heading->setWeight(QFont::DemiBold);
    top->addWidget(m_heading, 1);
    column->addLayout(top);

    // Lines go into this nested box, which sits between the heading and the consequence note, so
    // rebuilt lines always land in that spot.
    m_lineBox = new QVBoxLayout;
    m_lineBox->setSpacing(5);
    column->addLayout(m_lineBox);

    auto *consequence = new ChatText(QStringLiteral("收不到买家消息和推送，自动回复已暂停"), 11,
                                        [](const QPalette &pal) { return FormStyle::tertiary(pal); }, this);
    column->addWidget(consequence);
    // Hidden until setAccounts receives a non-empty list.
    setVisible(false);
}

QString ChatOfflineBanner::heading() const { return m_heading->text(); }

void ChatOfflineBanner::setAccounts(const QList<ChatAccount> &offline)
{
    // Visibility is set before the equality check, so it follows the list even when the rebuild is
    // skipped.
    setVisible(!offline.isEmpty());
    // Skips the rebuild when the list compares equal to the last one shown, meaning the same
    // accounts, in the same order, with equal values. Example: an empty list after an empty list
    // returns here, leaving the band hidden.
    if (offline == m_shown)
        return;
    m_shown = offline;
    m_heading->setText(ChatListRules::offlineHeading(offline.size()));
    // Old lines are deleted later and the list is cleared, so lines() only reports the new ones.
    for (QAbstractButton *line : std::as_const(m_lines))
        line->deleteLater();
    m_lines.clear();
    for (const ChatAccount &account : offline) {
        auto *line = new Line(ChatListRules::offlineLine(account), this);
        // The id is copied into the lambda, so each click reports its own account regardless of
        // later rebuilds.
        const QString id = account.accountId;
        connect(line, &QAbstractButton::clicked, this, [this, id] { Q_EMIT accountClicked(id); });
        m_lineBox->addWidget(line);
        m_lines.append(line);
    }
}

void ChatOfflineBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::red(palette(), 0.09));
}

#include "moc_ChatOfflineBanner.cpp"
