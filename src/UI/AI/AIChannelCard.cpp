/*
 * Shows one AI channel as a clickable rounded card, and reports clicks and switch turns as signals
 * instead of changing anything itself. The constructor builds the fixed widget tree once.
 * setChannel stores the channel and refreshes every label, tag and visibility from it, and the
 * text getters read back what is shown. The address is elided to the label's current width, so it
 * is redone on every resize. Text colours come from the palette, so they are reapplied on every
 * palette change.
 */
#include "UI/AI/AIChannelCard.h"

#include "Models/NamedColor.h"
#include "Platform/Appearance.h"
#include "UI/AI/AIChannelsView.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/Tag.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Plain-text format keeps names and addresses from being read as rich text.
QLabel *aiChannelCardLabel(qreal px, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FormStyle::font(px, weight));
    return label;
}

} // namespace

AIChannelCard::AIChannelCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"AIChannelCard"_s);
    // Strong focus puts the card in the tab order, so Return or Space can open it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    FormStyle::trackKeyboardFocus();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    m_name = aiChannelCardLabel(16, QFont::DemiBold, this);
    m_name->setObjectName(u"channelCardName"_s);
    title->addWidget(m_name);
    // Tag order is fixed: 0 default chat, 1 default material, 2 disabled; setChannel and tagTexts
    // rely on these indices.
    const QString tagTexts[3] = {u"默认对话"_s, u"默认素材"_s, u"已停用"_s};
    const QColor tagColors[3] = {NamedColor::blue(), NamedColor::teal(), NamedColor::gray()};
    for (int i = 0; i < 3; ++i) {
        m_tags[i] = new Tag(tagTexts[i], tagColors[i], this);
        title->addWidget(m_tags[i]);
    }
    title->addStretch(1);
    title->addSpacing(6);
    m_spinner = new Spinner(Spinner::Size::Small, this);
    title->addWidget(m_spinner);
    m_switch = new FormSwitch(false, this);
    m_switch->setObjectName(u"channelCardSwitch"_s);
    m_switch->setAccessibleName(u"启用"_s);
    title->addWidget(m_switch);
    column->addLayout(title);

    m_address = aiChannelCardLabel(12.5, QFont::Normal, this);
    m_address->setObjectName(u"channelCardAddress"_s);
    // Matches the 40-pixel floor elideAddress uses before the label has a real width.
    m_address->setMinimumWidth(40);
    column->addWidget(m_address);

    auto *models = new QHBoxLayout;
    models->setSpacing(14);
    const QString infoTitles[3] = {u"对话"_s, u"视觉"_s, u"生图"_s};
    for (int i = 0; i < 3; ++i) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(4);
        m_infoLabels[i] = aiChannelCardLabel(12.5, QFont::Normal, this);
        m_infoLabels[i]->setText(infoTitles[i]);
        m_infoValues[i] = aiChannelCardLabel(12.5, QFont::Normal, this);
        pair->addWidget(m_infoLabels[i]);
        pair->addWidget(m_infoValues[i]);
        models->addLayout(pair);
    }
    models->addStretch(1);
    m_accounts = aiChannelCardLabel(12, QFont::Normal, this);
    models->addWidget(m_accounts);
    column->addLayout(models);

    // The switch asks; the card keeps the loaded value until the list reloads.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        // The switch is reverted before the signal goes out, so a receiver that calls setChannel
        // synchronously has the last word on what it shows.
        m_switch->setChecked(m_channel.enabled);
        Q_EMIT toggleRequested(on);
    });
    // Runs last, because it colours labels that must already exist.
    applyColors();
}

void AIChannelCard::setChannel(const API::AIChannel &channel, bool busy)
{
    // m_channel must be stored first: elideAddress and addressText read it, not the argument.
    m_channel = channel;
    m_name->setText(channel.name);
    m_tags[0]->setVisible(channel.isDefaultChat);
    m_tags[1]->setVisible(channel.isDefaultMaterial);
    m_tags[2]->setVisible(!channel.enabled);
    m_spinner->setVisible(busy);
    m_switch->setChecked(channel.enabled);
    elideAddress();
    const QString values[3] = {channel.defaultModel, channel.visionModel, channel.imageModel};
    for (int i = 0; i < 3; ++i) {
        // The chat model row always shows, with "—" when empty; the vision and image rows show
        // only when set. For example, defaultModel "" and visionModel "" give "对话 —" and no vision
        // row.
        const bool shown = i == 0 || !values[i].isEmpty();
        m_infoLabels[i]->setVisible(shown);
        m_infoValues[i]->setVisible(shown);
        m_infoValues[i]->setText(values[i].isEmpty() ? u"—"_s : values[i]);
    }
    m_accounts->setText(u"关联 "_s + QString::number(channel.accountCount) + u" 个账号"_s);
    setAccessibleName(channel.name);
}

QStringList AIChannelCard::tagTexts() const
{
    QStringList out;
    // isVisibleTo(this) tells whether the card would show a tag, even while the card itself is
    // hidden.
    for (Tag *tag : m_tags) {
        if (tag->isVisibleTo(this))
            out.append(tag->text());
    }
    return out;
}

QString AIChannelCard::addressText() const
{
    return AIChannelsView::providerLabel(m_channel.providerType) + u" · "_s + m_channel.baseUrl;
}

QStringList AIChannelCard::modelTexts() const
{
    QStringList out;
    for (int i = 0; i < 3; ++i) {
        // Label and value are joined by a space, e.g. "对话 qwen-plus", and the label's visibility
        // decides the row.
        if (m_infoLabels[i]->isVisibleTo(this))
            out.append(m_infoLabels[i]->text() + u' ' + m_infoValues[i]->text());
    }
    return out;
}

QString AIChannelCard::accountsText() const
{
    return m_accounts->text();
}

void AIChannelCard::elideAddress()
{
    const QString full = addressText();
    // Before layout the label may have no useful width; the 40-pixel floor keeps elidedText from
    // returning almost nothing. Middle elision keeps both the provider and the address end
    // readable.
    const int width = std::max(40, m_address->width());
    m_address->setText(m_address->fontMetrics().elidedText(full, Qt::ElideMiddle, width));
    m_address->setToolTip(PlainText::toolTip(full));
}

void AIChannelCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label's width has changed, so the elided text is recomputed from the full address.
    elideAddress();
}

void AIChannelCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fill and the focus ring share a rect inset 2 px from each side of the widget.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    FormStyle::fillRounded(p, r, 14, Appearance::controlBackground(this));
    // The ring is drawn only with focus and when FormStyle says focus is being shown.
    if (hasFocus() && FormStyle::showsFocus(this))
        FormStyle::focusRing(p, r, 14, palette());
}

void AIChannelCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Opening needs a left-button release still inside the card and not over the switch, which is
    // in the card's coordinates as its child; dragging out before release opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && !m_switch->geometry().contains(event->position().toPoint()))
        Q_EMIT openRequested();
    QWidget::mouseReleaseEvent(event);
}

void AIChannelCard::keyPressEvent(QKeyEvent *event)
{
    // Return, keypad Enter and Space open the card, and these keys are not passed on to the base
    // class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT openRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AIChannelCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The base handler runs first; palette changes then recolour the labels.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AIChannelCard::applyColors()
{
    const QPalette &pal = palette();
    FormStyle::setTextColor(m_name, FormStyle::primary(pal));
    FormStyle::setTextColor(m_address, FormStyle::secondary(pal));
    for (int i = 0; i < 3; ++i) {
        FormStyle::setTextColor(m_infoLabels[i], FormStyle::tertiary(pal));
        FormStyle::setTextColor(m_infoValues[i], FormStyle::primary(pal));
    }
    FormStyle::setTextColor(m_accounts, FormStyle::tertiary(pal));
    // Repaints the background, which reads its colour when painted.
    update();
}
