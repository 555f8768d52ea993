/*
 * Lays out the note as a row: an icon at the top, a column with the fixed title and the wrapping
 * message, and a retry button. setTexts builds the message from the action's title and an optional
 * reload error. The icon and text colours are set explicitly, so applyColours runs at construction
 * and on every palette change. paintEvent draws only the rounded orange tint behind the children.
 */
#include "UI/Orders/OrderUnconfirmedBanner.h"

#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Orders/OrderPaneParts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderUnconfirmedBanner::OrderUnconfirmedBanner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"orderUnconfirmedBanner"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = OrderPaneParts::text(u"状态待确认"_s, 13, this, QFont::DemiBold);
    texts->addWidget(m_title);
    m_message = OrderPaneParts::text(QString(), 12.5, this);
    m_message->setObjectName(u"orderUnconfirmedText"_s);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);
    // The button only re-emits retryPressed; the reload itself is up to whoever listens.
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { Q_EMIT retryPressed(); }, this);
    m_retry->setObjectName(u"orderUnconfirmedRetry"_s);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    applyColours();
}

void OrderUnconfirmedBanner::setTexts(const QString &actionTitle, const QString &reason)
{
    QString text = u"「"_s + actionTitle + u"」已成功，订单暂按操作结果显示，尚未从服务器读到确认。"_s;
    // With an empty reason the message is a single paragraph; a non-empty reason adds a second
    // line after a newline.
    if (!reason.isEmpty())
        text += u"\n刷新失败："_s + reason;
    m_message->setText(text);
}

void OrderUnconfirmedBanner::applyColours()
{
    const QColor orange = NamedColor::orange();
    // The icon is rendered at the widget's device pixel ratio, so its 16 px size stays sharp on
    // high-density screens.
    m_icon->setPixmap(Icons::pixmap(u"exclamationmark.triangle.fill"_s, 16, orange, devicePixelRatioF()));
    FormStyle::setTextColor(m_title, orange);
    FormStyle::setTextColor(m_message, FormStyle::secondary(palette()));
}

void OrderUnconfirmedBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The base handler runs first; a palette change then re-applies the colours, which were fixed
    // values taken from the old palette.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void OrderUnconfirmedBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The whole widget is filled with orange at 10% alpha, corners rounded by 12, behind the
    // labels and the button.
    FormStyle::fillRounded(p, QRectF(rect()), 12, FormStyle::withAlpha(NamedColor::orange(), 0.1));
}
