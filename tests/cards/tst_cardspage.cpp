/*
 * Drives CardsPage against the fake server, which starts out returning three cards: a data card
 * with no stock, a dockable multi-spec text card and an unknown type. The tests cover row roles in
 * CardListModel and when the page sends list requests: for search, type chips, F5 and retry. They
 * also cover how a refused switch or a refused deletion is undone and shown in an alert, that
 * deletions restart paging from page 1 without skipping cards, the row menu entries, and that
 * saving a new card reloads the list. listRequests counts GETs to the list endpoint, which is how
 * most tests tell whether a reload happened.
 */
#include "CardsFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/Cards/CardListModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Cards/CardTypeChips.h"
#include "UI/Cards/CardsPage.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/ConfirmDialog.h"
#include "UI/Look/SearchBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonArray threeCards()
{
    return QJsonArray{CardsFixture::card(1, u"会员月卡"_s, u"data"_s, {{"data_content", ""}}),
                      CardsFixture::card(2, u"说明"_s, u"text"_s, {{"is_dockable", true}, {"is_multi_spec", true}}),
                      CardsFixture::card(3, u"奇怪"_s, u"foo"_s, {{"delay_seconds", 5}})};
}

// The number of GETs to the card list so far, that is, how many loads the page has issued.
int listRequests(const CardsFixture &f)
{
    return int(f.server.requestsTo("GET", "/api/v1/cards").size());
}

} // namespace

// The card list screen against the fake server.
class TestCardsPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardsFixture> f;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<CardsFixture>();
        QVERIFY(f->start());
        f->server.route("GET", "/api/v1/cards", CardsFixture::page(threeCards()));
    }
    void cleanup() { f.reset(); }

    void opensAndShowsRows()
    {
        CardsPage view;
        view.resize(800, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        // Exactly one request: opening the page loads once.
        QCOMPARE(listRequests(*f), 1);
        const CardListModel *m = view.listModel();
        QCOMPARE(m->index(0).data(CardListModel::FiguresRole).toStringList(),
                 (QStringList{u"剩余 0 条"_s, u"已发货 0 次"_s}));
        QCOMPARE(m->index(1).data(CardListModel::FlagTagsRole).toStringList(),
                 (QStringList{u"可对接"_s, u"多规格"_s}));
        // A kind the app does not know: "未知类型", the raw type in the tooltip.
        QCOMPARE(m->index(2).data(CardListModel::TypeTagRole).toString(), u"未知类型"_s);
        QCOMPARE(m->index(2).data(CardListModel::TypeToolTipRole).toString(), u"类型：foo"_s);
        QCOMPARE(m->index(0).data(CardListModel::TypeToolTipRole).toString(), QString());
        QCOMPARE(m->index(2).data(CardListModel::FiguresRole).toStringList(),
                 (QStringList{u"已发货 0 次"_s, u"延迟 5s"_s}));
        QCOMPARE(view.overlayText(), QString());
        // Coming back with rows does not reload.
        view.hide();
        view.show();
        QTest::qWait(0);
        QCOMPARE(listRequests(*f), 1);
    }

    void searchAndTypeReload()
    {
        CardsPage view;
        ScreenTest::settle(&view);
        QTRY_COMPARE(listRequests(*f), 1);
        // Typing alone doesn't reload, even after 20 ms. Only Return sends a request, carrying the
        // text as search.
        QTest::keyClicks(view.searchBox()->lineEdit(), "vip");
        QTest::qWait(20);
        QCOMPARE(listRequests(*f), 1);
        QTest::keyClick(view.searchBox()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(listRequests(*f), 2);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cards").last().queryValue("search"), u"vip"_s);
        // Clearing the box reloads at once, and the request then carries no search parameter at
        // all.
        view.searchBox()->setText(QString());
        QTRY_COMPARE(listRequests(*f), 3);
        QVERIFY(!f->server.requestsTo("GET", "/api/v1/cards").last().hasQueryItem("search"));

        CardTypeChips *chips = view.typeChips();
        // Chip index 2 filters by type "data". Clicking the same chip again triggers one more
        // reload, and F5 another.
        QTest::mouseClick(chips, Qt::LeftButton, {}, chips->chipRect(2).center());
        QTRY_COMPARE(listRequests(*f), 4);
        QCOMPARE(f->server.requestsTo("GET", "/api/v1/cards").last().queryValue("type"), u"data"_s);
        QTest::mouseClick(chips, Qt::LeftButton, {}, chips->chipRect(2).center());
        QTRY_COMPARE(listRequests(*f), 5);
        QTest::keyClick(&view, Qt::Key_F5);
        QTRY_COMPARE(listRequests(*f), 6);
    }

    void failedFirstLoadOffersRetry()
    {
        // The first load fails with a detail text; the overlay shows that text, and a retry button
        // appears.
        f->server.route("GET", "/api/v1/cards", FakeServer::Response::json(QJsonObject{{"detail", "维护中"}}, 503));
        CardsPage view;
        view.resize(700, 500);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.overlayText(), u"维护中"_s);
        QVERIFY(view.retryButton()->isVisible());
        f->server.route("GET", "/api/v1/cards", CardsFixture::page({}));
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QTRY_COMPARE(view.overlayText(), u"暂无卡券"_s);
        // Once a retry succeeds with no cards, the overlay shows the empty-list text and the retry
        // button hides.
        QVERIFY(!view.retryButton()->isVisible());
    }

    void refusedSwitchFlipsBack()
    {
        // Row 1 in the list is card id 2.
        f->server.route("PUT", "/api/v1/cards/2", CardsFixture::refused(u"该卡券正在发货"_s));
        CardsPage view;
        view.resize(800, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        CardListView *list = view.list();
        // The switch flips the row off at once, before any answer. The refusal flips it back and
        // raises an alert carrying the server's message. The body sent holds only the enabled key.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->switchRectAt(1).center());
        QVERIFY(!view.viewModel()->cards().at(1).enabled);
        QTRY_VERIFY(!openAlerts(&view).isEmpty());
        QCOMPARE(openAlerts(&view).first()->text(), u"操作失败"_s);
        QCOMPARE(openAlerts(&view).first()->informativeText(), u"该卡券正在发货"_s);
        QVERIFY(view.viewModel()->cards().at(1).enabled);
        QCOMPARE(f->bodies("PUT", "/api/v1/cards/2"), (QList<QJsonObject>{QJsonObject{{"enabled", false}}}));
        closeAlerts(&view);
    }

    // A deleted card leaves the list at once, and the list starts over from
    // its first page; a refused deletion keeps the row and loads nothing.
    void deleteRemovesAndReloads_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deleteRemovesAndReloads()
    {
        QFETCH(bool, refuse);
        // The refusal here is success false with no message, so the alert falls back to the same
        // generic text for both its title and its detail.
        f->server.route("DELETE", "/api/v1/cards/2", refuse ? FakeServer::Response::json(QJsonObject{{"success", false}}) : CardsFixture::ok());
        CardsPage view;
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        // The list route is swapped before deleting, so the reload that follows a successful
        // deletion returns only two cards.
        if (!refuse) {
            QJsonArray left = threeCards();
            left.removeAt(1);
            f->server.route("GET", "/api/v1/cards", CardsFixture::page(left));
        }
        // Delete on the current row opens the dialog named confirmDialog, whose destructive button
        // carries the card's name.
        view.list()->setCurrentIndex(view.listModel()->index(1));
        QTest::keyClick(view.list(), Qt::Key_Delete);
        QMessageBox *box = view.findChild<QMessageBox *>(u"confirmDialog"_s);
        QVERIFY(box);
        QCOMPARE(box->text(), u"确认删除卡券？"_s);
        QCOMPARE(ConfirmDialog::destructiveButton(box)->text(), u"删除「说明」"_s);
        ConfirmDialog::destructiveButton(box)->click();
        QTRY_COMPARE(f->server.requestsTo("DELETE", "/api/v1/cards/2").size(), 1);
        if (refuse) {
            QTRY_VERIFY(!openAlerts(&view).isEmpty());
            QCOMPARE(openAlerts(&view).first()->text(), u"删除失败"_s);
            QCOMPARE(openAlerts(&view).first()->informativeText(), u"删除失败"_s);
            QCOMPARE(view.listModel()->rowCount(), 3);
            closeAlerts(&view);
            // A refused deletion triggers no reload: the count is still the first load only.
            QCOMPARE(listRequests(*f), 1);
        } else {
            QTRY_COMPARE(listRequests(*f), 2);
            QTRY_VERIFY(!view.viewModel()->isLoading());
            QCOMPARE(view.listModel()->rowCount(), 2);
            // The reload starts over from page 1, not from the page the list had reached.
            QCOMPARE(f->server.requestsTo("GET", "/api/v1/cards").last().queryValue("page"), u"1"_s);
        }
    }

    // Cards deleted from the first page, then the rest loaded page by page:
    // every card the server still has is listed once, none passed over.
    void noSkippedCardAfterDeletions()
    {
        // The GET and DELETE routes share one list, so a deletion changes what later pages return,
        // just as a real server would.
        auto cards = std::make_shared<QList<QJsonObject>>();
        for (int i = 1; i <= 45; ++i)
            cards->append(CardsFixture::card(i, u"卡券 %1"_s.arg(i), u"text"_s));
        // Slices the shared list by page and page_size and rounds total pages up. For example, 45
        // cards at 20 per page gives 3 pages, and 43 cards still gives 3.
        f->server.route("GET", "/api/v1/cards", [cards](const FakeServer::Request &r) {
            const int page = std::max(1, r.queryValue("page").toInt());
            const int size = std::max(1, r.queryValue("page_size").toInt());
            QJsonArray list;
            for (int i = (page - 1) * size; i < cards->size() && i < page * size; ++i)
                list.append(cards->at(i));
            return CardsFixture::page(list, int((cards->size() + size - 1) / size));
        });
        f->server.routePrefix("DELETE", "/api/v1/cards/", [cards](const FakeServer::Request &r) {
            // The card id is the last path segment.
            const qint64 id = r.path.section(QLatin1Char('/'), -1).toLongLong();
            cards->removeIf([id](const QJsonObject &c) { return c.value("id").toInteger() == id; });
            return CardsFixture::ok();
        });
        CardsPage view;
        view.resize(800, 600);
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 20);
        // After deleting 3 and 7, every later card moves up two places, and server page 2 starts
        // at card 23. Had the model kept its old first page and simply asked for page 2, cards 21
        // and 22 would never be listed; reloading from page 1 after each deletion avoids that.
        for (const int id : {3, 7}) {
            const int row = view.viewModel()->indexOf(id);
            QVERIFY(row >= 0);
            ConfirmDialog::destructiveButton(view.confirmDelete(view.viewModel()->cards().at(row)))->click();
            QTRY_COMPARE(view.viewModel()->indexOf(id), -1);
            QTRY_VERIFY(!view.viewModel()->isLoading());
        }
        // Loads page after page until page() reaches totalPages().
        while (view.viewModel()->page() < view.viewModel()->totalPages()) {
            awaitTask(view.viewModel()->loadMore());
            QTRY_VERIFY(!view.viewModel()->isLoading());
        }
        QSet<qint64> ids;
        for (const Card &c : view.viewModel()->cards())
            ids.insert(c.id);
        // 43 rows and 43 distinct ids mean no card was skipped or listed twice.
        QCOMPARE(view.viewModel()->cards().size(), 43);
        QCOMPARE(ids.size(), 43);
        QVERIFY(!ids.contains(3) && !ids.contains(7));
    }

    void rowMenuEntries()
    {
        CardsPage view;
        ScreenTest::settle(&view);
        QTRY_COMPARE(view.listModel()->rowCount(), 3);
        // The test takes ownership of the menu returned by rowMenu, and the unique_ptr deletes it.
        // Separators are skipped so only the entry texts are compared.
        std::unique_ptr<QMenu> menu(view.rowMenu(0));
        QStringList titles;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                titles.append(a->text());
        }
        QCOMPARE(titles, (QStringList{u"编辑"_s, u"复制卡券"_s, u"关联商品"_s, u"退款通知"_s, u"停用"_s, u"删除"_s}));
    }

    void newCardSaveReloads()
    {
        f->server.route("POST", "/api/v1/cards", CardsFixture::ok());
        CardsPage view;
        ScreenTest::settle(&view);
        QTRY_COMPARE(listRequests(*f), 1);
        // QPointer because the sheet may be deleted after a successful save. The last check
        // therefore accepts it either deleted or hidden.
        QPointer<SheetFrame> sheet = view.openCreator();
        auto *form = qobject_cast<CardFormView *>(sheet->page());
        QVERIFY(form);
        QTRY_VERIFY(form->isVisible());
        form->nameField()->lineEdit()->insert(u"新卡"_s);
        // A name and text content are enough for a text card to pass validation, so Save posts the
        // card.
        form->textField()->setText(u"内容"_s);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(listRequests(*f), 2);
        QTRY_VERIFY(sheet.isNull() || !sheet->isVisible());
    }
};

VELMORA_TEST(TestCardsPage)
#include "tst_cardspage.moc"
