#include "UI/Shell/TrayController.h"

#include "Core/ChatStore.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Look/PlainText.h"
#include "UI/Pages/Navigation.h"
#include "UI/Shell/Coordinator.h"
#include "UI/Shell/SettingsTabs.h"
#include "Platform/Appearance.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// One unread conversation with its account, while the menu is built.
struct Unread
{
    ChatAccount account;
    Conversation conv;
};

const QColor kBadgeRed(0xFF, 0x3B, 0x30);
const QColor kWarningAmber(0xFF, 0x9F, 0x0A);
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};

// The drawn glyph in a 22 × 18 box, in `color`.
void paintFish(QPainter &p, const QColor &color)
{
    const auto erase = [&p] { p.setCompositionMode(QPainter::CompositionMode_Clear); };
    const auto normal = [&p] { p.setCompositionMode(QPainter::CompositionMode_SourceOver); };
    const auto stroke = [&p](const QPainterPath &path, qreal width, const QColor &c) {
        QPen pen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(path, pen);
    };
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath tail;
    tail.moveTo(13.6, 12.6);
    tail.cubicTo(16.4, 12.4, 19.6, 10.8, 21.8, 11.4);
    tail.cubicTo(22.2, 13, 20.4, 14, 19.2, 14.6);
    tail.cubicTo(20.4, 15.2, 22, 16.4, 21.4, 17.6);
    tail.cubicTo(18.6, 18.2, 15.8, 17.4, 13.6, 15.6);
    tail.closeSubpath();
    p.fillPath(tail, color);

    QPainterPath body;
    body.addEllipse(QRectF(2.6, 3.8, 13.4, 13));
    p.fillPath(body, color);

    erase();
    QPainterPath eyes;
    eyes.addEllipse(QRectF(5.4, 7.6, 2.7, 3.4));
    eyes.addEllipse(QRectF(10.4, 7.6, 2.7, 3.4));
    p.fillPath(eyes, Qt::black);
    QPainterPath smile;
    smile.moveTo(6.6, 12.6);
    smile.cubicTo(7.6, 14.6, 10.8, 14.6, 11.8, 12.6);
    stroke(smile, 1.2, Qt::black);

    QPainterPath band;
    band.moveTo(1.4, 10.2);
    band.cubicTo(1.4, -0.6, 17.2, -0.6, 17.2, 10.2);
    stroke(band, 4, Qt::black);
    normal();
    stroke(band, 2, color);

    for (qreal x : {0.2, 15.6}) {
        QPainterPath cup;
        cup.addRoundedRect(QRectF(x, 7.4, 3.2, 5.2), 1.5, 1.5);
        erase();
        stroke(cup, 2.2, Qt::black);
        normal();
        p.fillPath(cup, color);
    }
}

QColor glyphColor(const QColor &color)
{
    return color.isValid() ? color : Appearance::accent(nullptr);
}
} // namespace

TrayController &TrayController::shared()
{
    static TrayController *controller = new TrayController; // lives as long as the process
    return *controller;
}

TrayController::TrayController(QObject *parent)
    : QObject(parent)
{
}

TrayController::~TrayController()
{
    delete m_menu;
}

void TrayController::follow(ChatStore *store)
{
    if (m_store != store) {
        if (m_store)
            disconnect(m_store, nullptr, this, nullptr);
        // The tooltip and the warning follow the link to the server.
        if (store)
            connect(store, &ChatStore::linkLostChanged, this, [this] { refresh(m_unread); });
    }
    m_store = store;
    if (m_item) {
        refresh(m_unread);
        applyVisibility();
    }
}

void TrayController::install(ChatStore *store)
{
    follow(store);
    if (!m_item) {
        m_item = new QSystemTrayIcon(this);
        m_menu = new QMenu;
        m_menu->setObjectName(u"vm-tray-menu"_s);
        // Built anew each time it opens, from the store's state at that moment.
        connect(m_menu, &QMenu::aboutToShow, this, [this] { fillMenu(m_menu); });
        m_item->setContextMenu(m_menu);
        connect(m_item, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { clicked(int(reason)); });
    }
    // The icon first: a tray item shown without one only warns and stays blank.
    refresh(m_unread);
    applyVisibility();
}

ChatStore *TrayController::store() const { return m_store; }

bool TrayController::linkLost() const { return m_store && m_store->linkLost(); }

bool TrayController::trayWanted()
{
    const QVariant value = QSettings().value(kTrayKey);
    // Only a stored "false" hides the item; anything else shows it.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString)
        return value.toString() != "false"_L1;
    return true;
}

void TrayController::setTrayWanted(bool on)
{
    QSettings().setValue(kTrayKey, on);
    shared().applyVisibility();
}

void TrayController::applyVisibility()
{
    if (m_item)
        m_item->setVisible(trayWanted());
}

bool TrayController::isItemVisible() const
{
    return m_item && m_item->isVisible();
}

bool TrayController::keepsRunningInBackground() const
{
    return isItemVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

QString TrayController::title() const
{
    QString text;
    if (m_unread >= 1)
        text = u' ' + (m_unread <= 99 ? QString::number(m_unread) : u"99+"_s);
    if (!m_offline.isEmpty() || linkLost())
        text += u" \u26A0\uFE0E"_s;
    return text;
}

QString TrayController::toolTip() const
{
    QString text = kProduct;
    if (m_unread >= 1)
        text += u"："_s + QString::number(m_unread) + u" 条未读消息"_s;
    if (!m_offline.isEmpty())
        text += u"\n\u26A0\uFE0F "_s + QString::number(m_offline.size()) + u" 个账号消息服务离线："_s
                + m_offline.join(u"、"_s);
    if (linkLost())
        text += u"\n\u26A0\uFE0F "_s + kLinkLostText;
    return text;
}

void TrayController::refresh(qint64 unread)
{
    m_unread = unread;
    if (!m_item)
        return;
    // The icon is drawn again only when what it shows changed (the count as
    // shown, capped at "99+", the warning and the glyph's colour): a burst of
    // messages past 99 unread redraws nothing but the tooltip.
    const QString key = iconKey();
    if (key != m_iconKey || m_item->icon().isNull()) {
        m_iconKey = key;
        m_item->setIcon(icon());
    }
    m_item->setToolTip(PlainText::toolTip(toolTip()));
    Q_EMIT redrawn();
}

QString TrayController::iconKey() const
{
    const QString count = m_unread < 1 ? QString() : m_unread <= 99 ? QString::number(m_unread) : u"99+"_s;
    const bool warning = !m_offline.isEmpty() || linkLost();
    return count + u'|' + (warning ? u'!' : u'-') + u'|' + QString::number(glyphColor({}).rgba(), 16);
}

QIcon TrayController::icon() const
{
    const QString count = m_unread < 1 ? QString() : m_unread <= 99 ? QString::number(m_unread) : u"99+"_s;
    const QColor color = glyphColor({});
    QIcon result;
    for (int size : kIconSizes)
        result.addPixmap(drawIcon(size, 1.0, count, !m_offline.isEmpty() || linkLost(), color));
    return result;
}

QIcon TrayController::fishImage(bool filled, const QColor &color)
{
    Q_UNUSED(filled) // the drawn glyph is the same for both states
    QIcon result;
    for (int size : kIconSizes)
        result.addPixmap(drawIcon(size, 1.0, QString(), false, glyphColor(color)));
    return result;
}

QPixmap TrayController::drawIcon(int size, qreal dpr, const QString &count, bool warning,
                                          const QColor &color)
{
    QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The glyph fills the width, centred in height.
        QPainter p(&image);
        const qreal scale = size / 22.0;
        p.translate(0, (size - 18 * scale) / 2);
        p.scale(scale, scale);
        paintFish(p, color);
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal badgeH = std::max<qreal>(9, size * 0.5);
    if (!count.isEmpty()) {
        QFont font = Appearance::font(badgeH * 0.78, 700);
        font.setPixelSize(std::max(7, int(badgeH * 0.78)));
        const QFontMetricsF fm(font);
        const qreal w = std::min<qreal>(size, std::max(badgeH, fm.horizontalAdvance(count) + badgeH * 0.5));
        const QRectF pill(size - w, 0, w, badgeH);
        p.setPen(Qt::NoPen);
        p.setBrush(kBadgeRed);
        p.drawRoundedRect(pill, badgeH / 2, badgeH / 2);
        p.setPen(Qt::white);
        p.setFont(font);
        p.drawText(pill, Qt::AlignCenter, count);
    }
    if (warning) {
        // A warning triangle: top right alone, bottom right under a count.
        const qreal t = badgeH;
        const QPointF origin(size - t, count.isEmpty() ? 0 : size - t);
        QPainterPath tri;
        tri.moveTo(origin + QPointF(t / 2, 0));
        tri.lineTo(origin + QPointF(t, t * 0.92));
        tri.lineTo(origin + QPointF(0, t * 0.92));
        tri.closeSubpath();
        p.fillPath(tri, kWarningAmber);
        QPen pen(Qt::black, std::max<qreal>(1, t * 0.13), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(origin + QPointF(t / 2, t * 0.32), origin + QPointF(t / 2, t * 0.6));
        p.drawPoint(origin + QPointF(t / 2, t * 0.76));
    }
    p.end();
    return QPixmap::fromImage(image);
}

QString TrayController::cutGraphemes(const QString &text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    while (taken < n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++taken;
    }
    return text.left(end);
}

QString TrayController::menuText(const QString &text)
{
    return PlainText::menuText(text);
}

QString TrayController::conversationLabel(const QString &buyer, const QString &text, qint64 unread)
{
    return cutGraphemes(buyer + u"："_s + text, kLabelCut) + u"  \u00B7  "_s + QString::number(unread);
}

QMenu *TrayController::buildMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    fillMenu(menu);
    return menu;
}

void TrayController::fillMenu(QMenu *menu)
{
    menu->clear();
    const auto disabled = [menu](const QString &text) {
        QAction *a = menu->addAction(menuText(text));
        a->setEnabled(false);
        return a;
    };

    menu->addAction(u"打开"_s + kProduct, this, &TrayController::openMain);
    menu->addSeparator();

    QList<Unread> pairs;
    if (m_store) {
        for (const ChatAccount &account : m_store->accounts())
            for (const Conversation &conv : m_store->conversations(account.accountId))
                if (conv.unreadCount > 0)
                    pairs.append(Unread{account, conv});
        std::stable_sort(pairs.begin(), pairs.end(), [](const Unread &a, const Unread &b) {
            return a.conv.lastMessageTime > b.conv.lastMessageTime;
        });
    }
    disabled(pairs.isEmpty() ? u"没有未读消息"_s : u"未读消息（"_s + QString::number(m_unread) + u"）"_s);

    if (!m_offline.isEmpty()) {
        disabled(u"\u26A0\uFE0F "_s + QString::number(m_offline.size()) + u" 个账号消息服务离线"_s);
        for (const QString &entry : std::as_const(m_offline))
            disabled(u"    "_s + entry);
        menu->addSeparator();
    }

    const bool manyAccounts = m_store && m_store->accounts().size() > 1;
    for (qsizetype i = 0; i < std::min<qsizetype>(pairs.size(), kMenuConversations); ++i) {
        const Unread &u = pairs.at(i);
        const QString buyer = u.conv.otherUserName.isEmpty() ? u.conv.otherUserId : u.conv.otherUserName;
        const QString text = u.conv.lastMessageSummary.isEmpty() ? u.conv.itemTitle : u.conv.lastMessageSummary;
        QAction *a = menu->addAction(menuText(conversationLabel(buyer, text, u.conv.unreadCount)));
        a->setData(QStringList{u.account.accountId, u.conv.cid});
        if (manyAccounts)
            a->setToolTip(PlainText::toolTip(u.account.title()));
        connect(a, &QAction::triggered, this, [this, a] { openConversation(a->data()); });
    }
    if (manyAccounts)
        menu->setToolTipsVisible(true);

    if (m_store && !m_store->accounts().isEmpty()) {
        menu->addSeparator();
        disabled(u"账号"_s);
        for (const ChatAccount &account : m_store->accounts()) {
            const QString mark = account.status == "disabled"_L1 ? u"\u2298"_s
                                 : account.connected             ? u"\u25CF"_s
                                                                 : u"\u25CB"_s;
            QString label = mark + u"  "_s + account.title();
            if (const qint64 n = m_store->unread(account.accountId); n >= 1)
                label += u"  \u00B7  "_s + QString::number(n);
            QAction *a = menu->addAction(menuText(label));
            a->setData(account.accountId);
            connect(a, &QAction::triggered, this, [this, a] { openAccount(a->data()); });
        }
    }

    menu->addSeparator();
    QAction *settings = menu->addAction(u"设置…"_s, this, &TrayController::openSettings);
    settings->setShortcut(QKeySequence(u"Ctrl+,"_s));
    QAction *quitAction = menu->addAction(u"退出"_s + kProduct, this, &TrayController::quit);
    quitAction->setShortcut(QKeySequence(u"Ctrl+Q"_s));
}

void TrayController::clicked(int reason)
{
    // The context menu opens by itself; a plain or double click shows the window.
    const auto r = QSystemTrayIcon::ActivationReason(reason);
    if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
        showMainWindow();
}

void TrayController::showMessagesSection()
{
    Navigation::shared().show(Section::messages);
}

void TrayController::openMain() { showMainWindow(); }

void TrayController::openConversation(const QVariant &represented)
{
    if (represented.typeId() != QMetaType::QStringList)
        return;
    const QStringList pair = represented.toStringList();
    if (pair.size() != 2)
        return;
    Coordinator::shared().open(pair.at(0), pair.at(1));
    showMessagesSection();
    showMainWindow();
}

void TrayController::openAccount(const QVariant &represented)
{
    if (represented.typeId() != QMetaType::QString)
        return;
    if (m_store)
        m_store->setSelectedAccountId(represented.toString());
    showMessagesSection();
    showMainWindow();
}

void TrayController::openSettings() { SettingsTabs::showWindow(); }

void TrayController::quit() { QCoreApplication::quit(); }

void TrayController::showMainWindow()
{
    if (QWidget *main = ChatWindows::firstMainWindow()) {
        ChatWindows::bringForward(main);
        if (main->isVisible())
            return;
    }
    Q_EMIT shared().mainWindowRequested();
}

#include "moc_TrayController.cpp"
