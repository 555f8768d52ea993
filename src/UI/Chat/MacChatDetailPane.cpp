/*
 * Hosts the right-hand side of the chat section in a stacked layout: a placeholder page kept for
 * the pane's whole life, plus at most one room page. showRoom keys the room by the account id and
 * conversation id and rebuilds it only when that key changes. Rooms come from one factory shared
 * by every pane and set through setRoomFactory; when no factory is set or it returns null,
 * defaultRoom builds one instead.
 */
#include "UI/Chat/MacChatDetailPane.h"

#include "Core/ChatStore.h"
#include "UI/Chat/MacChatRoomView.h"
#include "UI/Look/MacChatSymbol.h"
#include "UI/Look/MacChatText.h"
#include "UI/Look/MFStyle.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

MacChatDetailPane::RoomFactory &factory()
{
    // Function-local static, so all panes share one factory; a default-constructed, empty function
    // means no factory is set.
    static MacChatDetailPane::RoomFactory f;
    return f;
}

// The placeholder: white in light, 1E1E1E in dark.
class Placeholder : public QWidget
{
public:
    explicit Placeholder(QWidget *parent)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setSpacing(10);
        column->addStretch(1);
        column->addWidget(new MacChatSymbol(QStringLiteral("message"), 54,
                                            [](const QPalette &pal) { return MFStyle::tertiary(pal); }, this),
                          0, Qt::AlignHCenter);
        column->addWidget(new MacChatText(QStringLiteral("选择一个会话开始聊天"), 13,
                                          [](const QPalette &pal) { return MFStyle::secondary(pal); }, this),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), MFStyle::isDark(palette()) ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
    }
};

} // namespace

void MacChatDetailPane::setRoomFactory(RoomFactory f) { factory() = std::move(f); }

MacChatDetailPane::MacChatDetailPane(ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new Placeholder(this);
    m_stack->addWidget(m_placeholder);
}

void MacChatDetailPane::showRoom(const std::optional<ChatAccount> &account, const std::optional<Conversation> &conv)
{
    // The key is empty unless both account and conversation are given; for example account a1 with
    // cid c9 gives "a1|c9". Either one missing selects the placeholder.
    const QString identity = account && conv ? account->accountId + u'|' + conv->cid : QString();
    // An unchanged key needs no work when it is the placeholder or when its room exists; an
    // unchanged non-empty key with no room falls through and builds one.
    if (identity == m_identity && (identity.isEmpty() || m_room))
        return;
    m_identity = identity;
    if (m_room) {
        m_stack->removeWidget(m_room);
        m_room->hide();
        // The old room leaves the stack and is hidden at once, but deleteLater defers its deletion
        // to the event loop rather than destroying it inside this call.
        m_room->deleteLater();
    }
    if (identity.isEmpty()) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    // A factory may decline by returning null, and then the built-in room is used.
    QWidget *room = factory() ? factory()(m_store, *account, *conv, this) : nullptr;
    if (!room)
        room = defaultRoom(m_store, *account, *conv, this);
    m_room = room;
    m_stack->addWidget(room);
    m_stack->setCurrentWidget(room);
}

QWidget *MacChatDetailPane::defaultRoom(ChatStore *store, const ChatAccount &account, const Conversation &conv,
                                        QWidget *parent)
{
    // The room is opened on the conversation straight away; adding it to the stack and showing it
    // is left to showRoom.
    auto *room = new MacChatRoomView(store, parent);
    room->open(account.accountId, conv);
    return room;
}

#include "moc_MacChatDetailPane.cpp"
