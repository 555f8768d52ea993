#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class ChatStore;
class FakeServer;
class QAbstractScrollArea;
class QLineEdit;
class QWidget;
struct ListServe;

// The kinds of paged list the list-rule tests check, each with its route on
// the fake server, its screen and how the test reads and drives that screen;
// and the helpers that read what a list screen shows.
namespace ListKinds {


// One kind of paged list: its route on the fake server, its screen, and how
// the test reads and drives that screen.
struct ListKind
{
    // The list's route and the query key of its search text.
    QString path;
    QString searchKey;
    int pageSize = 20;
    // Asks further pages as it scrolls (else one answer holds the list).
    bool paged = true;
    // On the card-key system rather than the seller server.
    bool cardKeys = false;
    // Routes of the requests the screen sends beside its list.
    std::function<void(FakeServer &, ListServe &)> besides;
    // The answer of one page: the row names, the page, the page count.
    std::function<QJsonObject(const QStringList &, int, int)> answer;
    // The screen, not shown yet.
    std::function<QWidget *()> make;
    // The names of the rows the screen holds, in order.
    std::function<QStringList(QWidget *)> names;
    std::function<bool(QWidget *)> loading;
    std::function<QAbstractScrollArea *(QWidget *)> list;
    // The error over an empty list where the screen draws it itself (not
    // through the shared overlay), "" when none.
    std::function<QString(QWidget *)> overlayError;
    // Four queries the test asks for, and how the screen is made to ask for
    // one (a search typed and submitted, unless the kind says otherwise).
    QStringList queries{QStringLiteral("新查询"), QStringLiteral("已使用"), QStringLiteral("断网"), QStringLiteral("重连")};
    std::function<void(QWidget *, const QString &)> ask;
    // The field its search is typed in, where it is no shared search box.
    std::function<QLineEdit *(QWidget *)> searchEdit;
};

ListKind ordersKind(ChatStore *chat);
ListKind itemsKind();
ListKind cardKeysKind();
ListKind cardsKind();
ListKind materialsKind();
ListKind materialPickerKind();
ListKind publishLogsKind();
// The agents of the manage section (two panes) and of the narrow page.
ListKind agentsKind();
ListKind agentsPageKind();
ListKind riskLogsKind();
ListKind accountsKind();
// The item search of "管理关联商品" (card 5, nothing linked yet).
ListKind linkedItemsKind();

// Every error text the screen shows: over the list or in the strip above
// its rows.
QStringList shownErrors(const ListKind &k, QWidget *screen);
bool showsError(const ListKind &k, QWidget *screen, const QString &text);
// A visible "重试" on the screen.
bool offersRetry(QWidget *screen);
// Lets every event and zero-time timer already queued run (the checks a
// list defers until its layout settled), without waiting for any time.
void settleEvents();
// Types `text` in the screen's search box and submits it with Return.
void submitSearch(QWidget *screen, const QString &text);
// The field the kind's search is typed in.
QLineEdit *searchEditOf(const ListKind &k, QWidget *screen);
// Saves the screen in the light and the dark palette as
// "<stem>-<row>-light|dark.png", at a scale of 2.
void captureThemed(QWidget *screen, const QString &stem);

} // namespace ListKinds
