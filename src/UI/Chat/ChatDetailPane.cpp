/*
 * Keeps a stacked layout with one fixed placeholder page and at most one room page. showRoom
 * switches between them by an identity string built from the account and conversation ids. The
 * room page comes from a process-wide factory set through setRoomFactory. When no factory is set,
 * or the factory returns null, a ChatRoomView opened on the conversation is used instead.
 * Replacing a room removes it from the stack, hides it and deletes it later.
 */
#include "UI/Chat/ChatDetailPane.h"

#include "Core/ChatStore.h"
#include "UI/Chat/ChatRoomView.h"
#include "UI/Look/ChatSymbol.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/FormStyle.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A function-local static, so the factory is built on first use and shared by every pane.
ChatDetailPane::RoomFactory &factory()
{
    static ChatDetailPane::RoomFactory f;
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
        column->addWidget(new ChatSymbol(QStringLiteral("message"), 54,
                                            [](const QPalette &pal) { return FormStyle::tertiary(pal); }, this),
                          0, Qt::AlignHCenter);
        column->addWidget(new ChatText(QStringLiteral("选择一个会话开始聊天"), 13,
                                          [](const QPalette &pal) { return FormStyle::secondary(pal); }, this),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FormStyle::isDark(palette()) ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
    }
};

} // namespace

// A factory set here applies to every room that any pane builds afterwards.
void ChatDetailPane::setRoomFactory(RoomFactory f) { factory() = std::move(f); }

ChatDetailPane::ChatDetailPane(ChatStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new Placeholder(this);
    m_stack->addWidget(m_placeholder);
}

void ChatDetailPane::showRoom(const std::optional<ChatAccount> &account, const std::optional<Conversation> &conv)
{
    // Example: account "a1" with conversation "c9" gives "a1|c9". If either one is missing, the
    // identity is empty, which selects the placeholder.
    const QString identity = account && conv ? account->accountId + u'|' + conv->cid : QString();
    // Returns early when the identity is unchanged and either it is empty or its room still
    // exists. Because m_room is a QPointer, a room deleted elsewhere reads null and gets rebuilt.
    if (identity == m_identity && (identity.isEmpty() || m_room))
        return;
    m_identity = identity;
    // The old room leaves the stack first and is hidden, so it no longer shows while its deletion
    // waits for the event loop.
    if (m_room) {
        m_stack->removeWidget(m_room);
        m_room->hide();
        m_room->deleteLater();
    }
    if (identity.isEmpty()) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    // Falls back to the default room both when no factory is set and when the factory returns
    // null.
    QWidget *room = factory() ? factory()(m_store, *account, *conv, this) : nullptr;
    if (!room)
        room = defaultRoom(m_store, *account, *conv, this);
    m_room = room;
    m_stack->addWidget(room);
    m_stack->setCurrentWidget(room);
}

QWidget *ChatDetailPane::defaultRoom(ChatStore *store, const ChatAccount &account, const Conversation &conv,
                                        QWidget *parent)
{
    auto *room = new ChatRoomView(store, parent);
    room->open(account.accountId, conv);
    return room;
}

#include "moc_ChatDetailPane.cpp"
