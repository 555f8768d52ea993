/*
 * Lays out the bottom band of a chat room and keeps it in step with a ChatRoomController in both
 * directions. User actions are pushed into the controller: typing, IME composition, pasted images,
 * send, closing the quote, removing a picture, the auto-reply switch and emoji picks. The
 * controller's change signals drive the sync methods, which rebuild the widgets from its state.
 * The constructor wires both directions, then runs every sync once so the band starts from the
 * controller's current state. The helper widgets in the anonymous namespace draw the tool buttons,
 * the send button with its turning arc, the thumbnails with off-thread decoding, and the quote
 * bar. Code that touches the controller checks the QPointer first.
 */
#include "UI/Chat/ChatComposer.h"

#include "Core/ThemeStore.h"
#include "Features/Chat/ChatRoomController.h"
#include "UI/Chat/BuyerOrdersSheet.h"
#include "UI/Chat/ChatCardIssue.h"
#include "UI/Chat/EmojiPanel.h"
#include "UI/Look/FocusRing.h"
#include "UI/Chat/SendTextView.h"
#include "UI/Form/FormSwitch.h"
#include "UI/Chat/ComposerQuickReply.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "Platform/PopupShadow.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QEvent>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A tool of the composer: the symbol at 18 pt in the primary colour at 78 %.
class ComposerTool : public QToolButton
{
public:
    ComposerTool(const QString &symbol, const QString &help, QWidget *parent)
        : QToolButton(parent)
        , m_symbol(symbol)
    {
        setAutoRaise(true);
        setToolTip(help);
        setAccessibleName(help);
        setCursor(Qt::PointingHandCursor);
        setIconSize(QSize(18, 18));
        setFixedSize(26, 26);
        retint();
    }
    // The symbol name is kept so the icon can be rebuilt from the current palette;
    // ChatComposer::retint calls this for every tool.
    void retint() { setIcon(Icons::tinted(m_symbol, Appearance::primary(this, 0.78))); }

private:
    QString m_symbol;
};

// "发送", 64 × 28: the theme's send colours when something can be sent, a
// faint fill and a secondary label otherwise, a turning arc while sending.
class SendButton : public QAbstractButton
{
public:
    explicit SendButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(u"发送"_s);
        setCursor(Qt::PointingHandCursor);
        // With tab focus only, clicking the button does not pull keyboard focus out of the text
        // field.
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(64, 28);
        // Outside the button: a stroke on its own fill hardly showed.
        FocusRing::attach(this, 6);
        // Every 80 ms the arc advances 30°, so one full turn takes 12 ticks, or 960 ms.
        m_timer.setInterval(80);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }
    void setSending(bool sending)
    {
        // The timer runs only while sending, so an idle button schedules no repaints.
        m_sending = sending;
        if (sending)
            m_timer.start();
        else
            m_timer.stop();
        update();
    }
    bool sending() const { return m_sending; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = Appearance::isDark(this);
        QColor fill;
        QColor label;
        // A disabled button, meaning nothing can be sent, gets the faint fill and secondary label.
        // The enabled colours come from the theme store, with the label colour depending on dark
        // mode.
        if (isEnabled()) {
            fill = ThemeStore::shared().sendButton().resolve(this);
            label = ThemeStore::shared().sendButtonText(dark);
        } else {
            fill = Appearance::primary(this, 0.08);
            label = Appearance::secondary(this);
        }
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, fill);
        // While sending, the arc replaces the label rather than being drawn over it.
        if (m_sending) {
            QPen pen(label, 2);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            const QPointF c = QRectF(rect()).center();
            // QPainter angles are in sixteenths of a degree and positive means counter-clockwise.
            // A start of −m_angle therefore moves the 270° arc clockwise as m_angle grows.
            p.drawArc(QRectF(c.x() - 7, c.y() - 7, 14, 14), -m_angle * 16, 270 * 16);
            return;
        }
        p.setPen(label);
        p.setFont(Appearance::font(13, QFont::Medium));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_sending = false;
    QTimer m_timer;
    int m_angle = 0;
};

// One waiting picture: the image filling 56 × 56 in a rounded square, its
// remove button over the top-right corner.
class PendingThumb : public QWidget
{
public:
    PendingThumb(const QByteArray &bytes, QWidget *parent)
        : QWidget(parent)
    {
        // The extra 5 pt on each axis lets the remove button overhang the image's top-right
        // corner. The image box starts 5 pt down and spans 0–56 across.
        setFixedSize(ChatComposer::kThumb + 5, ChatComposer::kThumb + 5);
        remove = new QToolButton(this);
        remove->setAutoRaise(true);
        remove->setToolTip(u"移除"_s);
        remove->setAccessibleName(u"移除图片"_s);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setIconSize(QSize(18, 18));
        remove->setFixedSize(18, 18);
        remove->setIcon(QIcon(removeGlyph()));
        // Pinned to the top-right: x = 61 − 18 = 43, so the button overlaps the box by 13 pt and
        // overhangs by 5.
        remove->move(width() - 18, 0);
        // Decoded off the GUI thread; bytes that do not decode stay empty.
        const int px = ChatComposer::kThumb * 3;
        // The lambda copies the bytes and px by value, so the task depends on nothing the widget
        // owns.
        watcher.setFuture(QtConcurrent::run([bytes, px] {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // The image only ever shrinks, and only when one side exceeds 168. A 4000 × 3000 photo
            // reads as 224 × 168, while a 100 × 80 image is read as is.
            if (size.isValid() && (size.width() > px || size.height() > px))
                reader.setScaledSize(size.scaled(px, px, Qt::KeepAspectRatioByExpanding));
            return reader.read();
        }));
        // The watcher is a member destroyed with the thumbnail, and the connection's context is
        // this thumbnail, so a late result never reaches a deleted widget.
        QObject::connect(&watcher, &QFutureWatcher<QImage>::finished, this, [this] {
            image = watcher.result();
            update();
        });
    }
    QToolButton *remove = nullptr;
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(0, 5, ChatComposer::kThumb, ChatComposer::kThumb);
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        p.fillPath(shape, Appearance::primary(this, 0.06));
        // Until decoding finishes, or when it failed, only the placeholder fill shows.
        if (image.isNull())
            return;
        p.setClipPath(shape);
        // The image is cover-fitted: scaled to fill the box, centred and clipped to the rounded
        // path. A 224 × 168 image shows as about 74.7 × 56 with its sides cut off.
        const QSizeF shown = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                           shown.width(), shown.height()),
                    image);
    }

private:
    static QPixmap removeGlyph()
    {
        // The glyph is drawn at device pixel ratio 2, so the 18 pt glyph has twice the pixels per
        // side.
        const qreal dpr = 2;
        QPixmap pm(QSize(18, 18) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 153));
        p.drawEllipse(QRectF(1, 1, 16, 16));
        QPen pen(Qt::white, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(6.2, 6.2), QPointF(11.8, 11.8));
        p.drawLine(QPointF(11.8, 6.2), QPointF(6.2, 11.8));
        return pm;
    }
    QFutureWatcher<QImage> watcher;
};

// The quote bar's look: the primary colour at 5 % in a rounded rectangle of
// radius 8 with a 3 pt bar at its leading edge.
class QuoteBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, Appearance::primary(this, 0.05));
        QColor bar = Appearance::secondary(this);
        // The leading bar uses the secondary colour at 40 % of its own alpha.
        bar.setAlphaF(bar.alphaF() * 0.4f);
        QPainterPath edge;
        edge.addRoundedRect(QRectF(0, 0, 3, height()), 1.5, 1.5);
        p.fillPath(edge, bar);
    }
};

// Plain text format means names and quoted messages are never interpreted as rich text.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ChatComposer::ChatComposer(ChatRoomController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // ---- the tool row
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(18, 12, 18, 6);
    tools->setSpacing(20);
    m_emoji = toolButton(u"face.smiling"_s, u"表情"_s);
    connect(m_emoji, &QAbstractButton::clicked, this, &ChatComposer::toggleEmoji);
    tools->addWidget(m_emoji);
    // ComposerQuickReply gets a callback that moves the caret to the end and puts focus back in
    // the text field.
    m_quickReply = new ComposerQuickReply(controller, [this] {
        m_text->moveCursor(QTextCursor::End);
        m_text->requestFocus();
    }, this);
    connect(m_quickReply, &ComposerQuickReply::phraseManagerRequested, this,
            &ChatComposer::phraseManagerRequested);
    connect(m_quickReply, &ComposerQuickReply::quickImageManagerRequested, this,
            &ChatComposer::quickImageManagerRequested);
    m_phrases = toolButton(u"text.bubble"_s, u"快捷短语"_s);
    connect(m_phrases, &QAbstractButton::clicked, this, [this] { m_quickReply->togglePhrases(m_phrases); });
    tools->addWidget(m_phrases);
    m_quickImages = toolButton(u"bolt.square"_s, u"快捷图片"_s);
    connect(m_quickImages, &QAbstractButton::clicked, this,
            [this] { m_quickReply->toggleQuickImages(m_quickImages); });
    tools->addWidget(m_quickImages);
    m_pictures = toolButton(u"photo"_s, u"发送图片（也可拖拽或粘贴）"_s);
    connect(m_pictures, &QAbstractButton::clicked, this, &ChatComposer::picturesRequested);
    tools->addWidget(m_pictures);
    // Each optional tool is created only if its sheet or opener is registered when this composer
    // is built; otherwise its pointer stays null. Registering later does not add the button to an
    // existing composer.
    if (BuyerOrdersSheet::available()) {
        m_orders = toolButton(u"doc.text"_s, u"买家订单"_s);
        connect(m_orders, &QAbstractButton::clicked, this, &ChatComposer::ordersRequested);
        tools->addWidget(m_orders);
    }
    if (ChatCardIssue::canIssue()) {
        m_issueCard = toolButton(u"plus.circle"_s, u"发新卡密（创建卡密并自动发给该买家）"_s);
        m_issueCard->setObjectName(u"composerIssueCard"_s);
        connect(m_issueCard, &QAbstractButton::clicked, this, &ChatComposer::issueCardRequested);
        tools->addWidget(m_issueCard);
    }
    if (ChatCardIssue::canManage()) {
        m_cards = toolButton(u"key.horizontal"_s, u"卡密管理（续期、冻结、表单信息、切换产品）"_s);
        m_cards->setObjectName(u"composerCards"_s);
        connect(m_cards, &QAbstractButton::clicked, this, &ChatComposer::cardsRequested);
        tools->addWidget(m_cards);
    }
    tools->addStretch(1);
    auto *block = new QWidget(this);
    block->setToolTip(u"开启后，该买家不会再收到任何自动回复"_s);
    auto *blockRow = new QHBoxLayout(block);
    blockRow->setContentsMargins(0, 0, 0, 0);
    blockRow->setSpacing(7);
    m_blockLabel = plainLabel(u"禁止自动回复"_s, block);
    m_blockLabel->setFont(Appearance::font(12.5));
    blockRow->addWidget(m_blockLabel);
    m_block = new FormSwitch(false, block);
    m_block->setAccessibleName(u"禁止自动回复"_s);
    blockRow->addWidget(m_block);
    tools->addWidget(block);
    column->addLayout(tools);
    // The switch's own toggled state is not trusted. The wanted value is derived from the
    // controller, and syncBlock then sets the switch to whatever the controller reports
    // afterwards.
    connect(m_block, &QAbstractButton::clicked, this, [this] {
        if (!m_controller)
            return;
        const bool wanted = !m_controller->autoBlocked();
        m_controller->setAutoBlocked(wanted);
        syncBlock();
    });

    // ---- the pending pictures
    m_strip = new QScrollArea(this);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setWidgetResizable(true);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The height is 56 for the thumbnail, plus 5 for the overhang, plus 12 for the row's top and
    // bottom margins: 73.
    m_strip->setFixedHeight(kThumb + 5 + 12);
    m_strip->viewport()->setAutoFillBackground(false);
    m_stripContent = new QWidget;
    m_stripContent->setAutoFillBackground(false);
    m_stripRow = new QHBoxLayout(m_stripContent);
    m_stripRow->setContentsMargins(18, 6, 18, 6);
    m_stripRow->setSpacing(8);
    // Thumbnails are inserted before this stretch, so they stay packed to the left in list order.
    m_stripRow->addStretch(1);
    m_strip->setWidget(m_stripContent);
    m_stripContent->setAutoFillBackground(false); // setWidget turned it on
    m_strip->hide();
    column->addWidget(m_strip);

    // ---- the quote bar
    auto *quoteWrap = new QHBoxLayout;
    quoteWrap->setContentsMargins(18, 0, 18, 6);
    m_quoteBar = new QuoteBar(this);
    auto *quoteRow = new QHBoxLayout(m_quoteBar);
    quoteRow->setContentsMargins(12, 9, 12, 9);
    quoteRow->setSpacing(10);
    auto *quoteColumn = new QVBoxLayout;
    quoteColumn->setSpacing(3);
    m_quoteName = plainLabel({}, m_quoteBar);
    m_quoteName->setFont(Appearance::font(12.5, QFont::DemiBold));
    m_quoteText = plainLabel({}, m_quoteBar);
    m_quoteText->setFont(Appearance::font(13));
    m_quoteText->setWordWrap(true);
    // The quoted text is capped at two lines plus 2 px. Wrapped text beyond that is cut off by the
    // label height.
    m_quoteText->setMaximumHeight(QFontMetrics(m_quoteText->font()).lineSpacing() * 2 + 2);
    quoteColumn->addWidget(m_quoteName);
    quoteColumn->addWidget(m_quoteText);
    quoteRow->addLayout(quoteColumn, 1);
    auto *close = new QToolButton(m_quoteBar);
    close->setAutoRaise(true);
    close->setToolTip(u"取消引用"_s);
    close->setAccessibleName(u"取消引用"_s);
    close->setIconSize(QSize(14, 14));
    close->setCursor(Qt::PointingHandCursor);
    quoteRow->addWidget(close, 0, Qt::AlignTop);
    m_quoteClose = close;
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->clearQuote();
    });
    quoteWrap->addWidget(m_quoteBar);
    column->addLayout(quoteWrap);

    // ---- the text
    auto *textWrap = new QHBoxLayout;
    textWrap->setContentsMargins(14, 0, 14, 0);
    m_text = new SendTextView(this);
    m_text->setFixedHeight(kTextHeight);
    m_text->setAccessibleName(u"输入消息"_s);
    textWrap->addWidget(m_text);
    column->addLayout(textWrap);
    // The hint is a child of the text view at a fixed offset and acts as a placeholder drawn over
    // it. It lets mouse events through to the field.
    m_hint = plainLabel(kHint, m_text);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setFont(Appearance::font(14));
    m_hint->move(9, 6);

    // ---- the send row
    auto *sendRow = new QHBoxLayout;
    sendRow->setContentsMargins(18, 2, 18, 12);
    sendRow->addStretch(1);
    m_send = new SendButton(this);
    sendRow->addWidget(m_send);
    column->addLayout(sendRow);
    // Both the button and the view's sendRequested go through controller->send(), so the
    // controller alone decides whether a send happens.
    connect(m_send, &QAbstractButton::clicked, this, [this] {
        if (m_controller)
            m_controller->send();
    });

    // ---- the view and the room
    connect(m_text, &SendTextView::textEdited, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setText(text);
    });
    // IME composition is forwarded so the controller's composing flag, which syncHint reads,
    // follows the field.
    connect(m_text, &SendTextView::composingChanged, this, [this](bool composing) {
        if (m_controller)
            m_controller->setComposing(composing);
    });
    connect(m_text, &SendTextView::sendRequested, this, [this] {
        if (m_controller)
            m_controller->send();
    });
    connect(m_text, &SendTextView::imagesPasted, this, [this](const QList<QByteArray> &images) {
        if (m_controller)
            m_controller->addPendingImages(images);
    });
    // These connections use the raw constructor argument; the sync methods re-check the QPointer
    // on each call.
    connect(controller, &ChatRoomController::textChanged, this, &ChatComposer::syncText);
    connect(controller, &ChatRoomController::quotedChanged, this, &ChatComposer::syncQuote);
    connect(controller, &ChatRoomController::pendingImagesChanged, this, &ChatComposer::syncPending);
    connect(controller, &ChatRoomController::sendingChanged, this, &ChatComposer::syncSend);
    connect(controller, &ChatRoomController::autoBlockedChanged, this, &ChatComposer::syncBlock);
    connect(controller, &ChatRoomController::composingChanged, this, &ChatComposer::syncHint);
    connect(controller, &ChatRoomController::focusRequested, m_text, &SendTextView::requestFocus);
    // The send button reads its colours from ThemeStore at paint time, so a theme change needs
    // only a repaint.
    connect(&ThemeStore::shared(), &ThemeStore::changed, this, [this] {
        m_send->update();
        update();
    });

    // Focusing the composer puts focus in the text field.
    setFocusProxy(m_text);
    // Every sync runs once so the band matches the controller from the start. retint runs last and
    // calls syncBlock again.
    syncText();
    syncQuote();
    syncPending();
    syncSend();
    syncBlock();
    retint();
}

QAbstractButton *ChatComposer::toolButton(const QString &symbol, const QString &help)
{
    auto *button = new ComposerTool(symbol, help, this);
    m_tools.append(button);
    return button;
}

int ChatComposer::thumbnailCount() const { return int(m_thumbs.size()); }

QAbstractButton *ChatComposer::removeButton(int index) const
{
    // An out-of-range index gives null. The cast holds because syncPending fills m_thumbs only
    // with PendingThumb widgets.
    if (index < 0 || index >= m_thumbs.size())
        return nullptr;
    return static_cast<PendingThumb *>(m_thumbs.at(index))->remove;
}

void ChatComposer::syncText()
{
    if (!m_controller)
        return;
    // The text flows back from the controller into the view. The view's own edits reach the
    // controller first through textEdited.
    m_text->setHostText(m_controller->text());
    syncHint();
    syncSend();
}

void ChatComposer::syncHint()
{
    // The hint shows only when the text is empty and neither the controller nor the view reports
    // an IME composition. Preedit text therefore never sits under it.
    const bool show = m_controller && m_controller->text().isEmpty() && !m_controller->isComposing() &&
                      !m_text->isComposing();
    m_hint->setVisible(show);
    // The label is placed by hand, not by a layout, so it has to be resized to its text here.
    m_hint->adjustSize();
}

void ChatComposer::syncQuote()
{
    // The optional is empty once the controller is gone, which hides the bar. The labels keep
    // their old text while the bar is hidden.
    const auto &quoted = m_controller ? m_controller->quoted() : std::optional<ChatRoomController::Quote>();
    m_quoteBar->setVisible(quoted.has_value());
    if (quoted) {
        m_quoteName->setText(quoted->name + u"："_s);
        m_quoteText->setText(quoted->text);
    }
}

void ChatComposer::syncPending()
{
    // Every change rebuilds the strip from scratch: all thumbnails are deleted and recreated, and
    // each one decodes its image again.
    qDeleteAll(m_thumbs);
    m_thumbs.clear();
    const QList<QByteArray> images = m_controller ? m_controller->pendingImages() : QList<QByteArray>();
    for (int i = 0; i < images.size(); ++i) {
        auto *thumb = new PendingThumb(images.at(i), m_stripContent);
        m_stripRow->insertWidget(i, thumb);
        // The captured index matches only the list read here, which is one reason the strip is
        // rebuilt on every change.
        connect(thumb->remove, &QAbstractButton::clicked, this, [this, i] {
            // After the current click: the button goes with its thumbnail.
            QTimer::singleShot(0, this, [this, i] {
                if (m_controller)
                    m_controller->removePendingImage(i);
            });
        });
        m_thumbs.append(thumb);
    }
    // An empty list hides the whole strip, so it takes no height.
    m_strip->setVisible(!images.isEmpty());
    syncSend();
}

void ChatComposer::syncSend()
{
    // The cast holds because m_send is always the SendButton made in the constructor.
    auto *button = static_cast<SendButton *>(m_send);
    const bool sending = m_controller && m_controller->isSending();
    button->setSending(sending);
    // The controller decides whether sending is allowed. A disabled button also switches to the
    // faint look in SendButton::paintEvent.
    button->setEnabled(m_controller && m_controller->canSend());
    button->setToolTip(sending ? u"正在发送…"_s : QString());
}

void ChatComposer::syncBlock()
{
    if (!m_controller)
        return;
    const bool on = m_controller->autoBlocked();
    m_block->setChecked(on);
    // The switch is locked while the controller reports a block change in progress.
    m_block->setEnabled(!m_controller->blockBusy());
    QPalette palette = m_blockLabel->palette();
    // When blocking is on, the label takes a fixed colour with separate dark and light values;
    // when off, it takes the secondary colour.
    palette.setColor(QPalette::WindowText,
                     on ? (Appearance::isDark(this) ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00))
                        : Appearance::secondary(this));
    m_blockLabel->setPalette(palette);
}

void ChatComposer::retint()
{
    // Tinted icons are bitmaps built from one palette, so they must be rebuilt after a palette or
    // style change.
    for (QAbstractButton *tool : std::as_const(m_tools))
        static_cast<ComposerTool *>(tool)->retint();
    // m_quoteClose is the QToolButton made in the constructor; qobject_cast yields null for any
    // other type.
    if (auto *close = qobject_cast<QToolButton *>(m_quoteClose))
        close->setIcon(Icons::tinted(u"xmark.circle.fill"_s, Appearance::tertiary(this)));
    QPalette name = m_quoteName->palette();
    name.setColor(QPalette::WindowText, Appearance::secondary(this));
    m_quoteName->setPalette(name);
    // The quoted text reuses the name's palette, so both are drawn in the secondary colour.
    m_quoteText->setPalette(name);
    QPalette hint = m_hint->palette();
    hint.setColor(QPalette::WindowText, Appearance::tertiary(this));
    m_hint->setPalette(hint);
    // The block label's colour depends on dark mode, so it is recomputed here as well.
    syncBlock();
}

void ChatComposer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        retint();
}

void ChatComposer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Appearance::textBackground(this));
}

void ChatComposer::toggleEmoji()
{
    // If the popover is open, this call only closes it.
    if (m_emojiPopup && m_emojiPopup->isVisible()) {
        m_emojiPopup->close();
        return;
    }
    auto *popup = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    // The popover is deleted on close; m_emojiPopup is a QPointer, so it reads null afterwards.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    // The pick and delete callbacks check this guarded pointer, so they do nothing once the
    // composer is gone.
    const QPointer<ChatComposer> self(this);
    auto *panel = new EmojiPanel(
        [self](const QString &emoji) {
            if (!self || !self->m_controller)
                return;
            // The emoji is appended to the end of the controller's text, not inserted at the
            // caret. The view then updates through textChanged.
            self->m_controller->setText(self->m_controller->text() + emoji);
            self->m_text->moveCursor(QTextCursor::End);
            // The keyboard goes back to the text: the popover closes (a popup
            // keeps the keyboard while it is open) and typing goes on.
            if (self->m_emojiPopup)
                self->m_emojiPopup->close();
            self->m_text->setFocus(Qt::PopupFocusReason);
        },
        [self] {
            if (!self || !self->m_controller)
                return;
            const QString text = self->m_controller->text();
            if (text.isEmpty())
                return;
            // Delete removes the last grapheme cluster, so a multi-unit emoji goes in one step.
            // For example, "ab😀" is 4 UTF-16 units; the last boundary is 2, leaving "ab".
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
            graphemes.toEnd();
            const qsizetype cut = graphemes.toPreviousBoundary();
            // toPreviousBoundary returns −1 when there is no boundary; the max clamps that to 0.
            self->m_controller->setText(text.left(std::max<qsizetype>(0, cut)));
        },
        popup);
    layout->addWidget(panel);
    popup->resize(EmojiPanel::kWidth, panel->sizeHint().height());
    // Above the button, arrow side down: the popover opens over the room.
    const QPoint anchor = m_emoji->mapToGlobal(QPoint(m_emoji->width() / 2, 0));
    // The popover's left edge sits 24 pt left of the button's centre, and its bottom sits 6 pt
    // above the button's top.
    popup->move(anchor.x() - 24, anchor.y() - popup->height() - 6);
    PopupShadow::attach(popup, 10);
    m_emojiPopup = popup;
    popup->show();
    // The panel takes focus first; a pick hands focus back to the text field.
    panel->setFocus();
}
