/*
 * Builds the card once, from the list it is given; afterwards only the colours change. Each code
 * becomes a block of labels. The texts and expiry colour of each block are recorded in m_texts and
 * m_expiryColours in block order, for blockTexts and expiryColours. Labels drawn in the secondary
 * colour are collected in m_secondary, so that applyColours can recolour them on each palette
 * change.
 */
#include "UI/Orders/OrderCardKeysCard.h"

#include "Features/Orders/OrderDetailText.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Orders/OrderPageParts.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OrderCardKeysCard::OrderCardKeysCard(const QList<CardStatusItem> &cards, bool loading, const QDateTime &now,
                                     QWidget *parent)
    : OrderPageCard(parent)
{
    setObjectName(u"orderCardKeysCard"_s);
    QVBoxLayout *col = column();
    col->addWidget(OrderPageParts::label(u"卡密状态"_s, 17, this, QFont::DemiBold));
    // The spinner row appears only when nothing has arrived yet. Once there are cards, they are
    // shown even while loading continues.
    if (loading && cards.isEmpty()) {
        m_loading = new QWidget(this);
        auto *row = new QHBoxLayout(m_loading);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new Spinner(Spinner::Size::Small, m_loading));
        QLabel *text = OrderPageParts::label(u"查询中…"_s, 14, m_loading);
        m_secondary.append(text);
        row->addWidget(text);
        row->addStretch(1);
        col->addWidget(m_loading);
    }
    bool first = true;
    for (const CardStatusItem &card : cards) {
        // A hairline goes between blocks, never before the first one.
        if (!first)
            col->addWidget(new Hairline(Qt::Horizontal, this));
        first = false;
        auto *block = new QVBoxLayout;
        block->setSpacing(6);
        auto *top = new QHBoxLayout;
        QLabel *code = OrderPageParts::label(card.code, 13, this);
        // Starts from the system's fixed-width font, set to 13 px.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(13);
        code->setFont(mono);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        code->setObjectName(u"cardKeyCode"_s);
        top->addWidget(code, 1);
        const QString shownLabel = card.displayLabel();
        top->addWidget(OrderPageParts::label(shownLabel, 15, this, QFont::Medium,
                                             OrderDetailText::cardStatusColor(card.status)));
        block->addLayout(top);
        const QString timeLine = OrderDetailText::cardTimeLine(card);
        // A block without a time gets no label, but its blockTexts entry still holds "".
        if (!timeLine.isEmpty()) {
            QLabel *time = OrderPageParts::label(timeLine, 12, this);
            m_secondary.append(time);
            block->addWidget(time);
        }
        QString expiry;
        QColor expiryColour;
        // When remaining(now) is empty, no expiry line is added; the text stays "" and the colour
        // stays a default, invalid QColor.
        if (const std::optional<CardStatusItem::Remaining> left = card.remaining(now)) {
            auto *line = new QHBoxLayout;
            line->setSpacing(0);
            QLabel *lead = OrderPageParts::label(u"到期："_s, 12, this);
            m_secondary.append(lead);
            line->addWidget(lead);
            line->addWidget(OrderPageParts::label(left->text, 12, this, QFont::Normal, left->color));
            line->addStretch(1);
            block->addLayout(line);
            expiry = left->text;
            expiryColour = left->color;
        }
        col->addLayout(block);
        // Always four entries per block, in the order the header lists them.
        m_texts.append({card.code, shownLabel, timeLine, expiry});
        m_expiryColours.append(expiryColour);
    }
    // Runs once, after every secondary label exists.
    applyColours();
}

QList<QStringList> OrderCardKeysCard::blockTexts() const { return m_texts; }

QList<QColor> OrderCardKeysCard::expiryColours() const { return m_expiryColours; }

void OrderCardKeysCard::applyColours()
{
    for (QLabel *label : std::as_const(m_secondary))
        FormStyle::setTextColor(label, FormStyle::secondary(palette()));
}

void OrderCardKeysCard::changeEvent(QEvent *event)
{
    OrderPageCard::changeEvent(event);
    // The secondary labels are recoloured from the new palette.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
