#include "ManageFixture.h"
#include "TestRegistry.h"
#include "TestUtil.h"

#include "Features/AI/AgentFormModel.h"
#include "Features/AI/AgentsViewModel.h"
#include "Features/Cards/CardFormModel.h"
#include "Features/Cards/CardsViewModel.h"
#include "Features/Items/ItemEditHandle.h"
#include "Features/Items/SellerItemEditModel.h"
#include "Features/Publishing/MaterialEditModel.h"
#include "Features/Publishing/MaterialsViewModel.h"
#include "Models/ShopItem.h"
#include "UI/AI/AgentFormView.h"
#include "UI/AI/AgentRow.h"
#include "UI/Cards/CardFormView.h"
#include "UI/Cards/CardListView.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Items/SellerItemEditView.h"
#include "UI/Manage/AgentsScreen.h"
#include "UI/Manage/CardsScreen.h"
#include "UI/Manage/ManageFrame.h"
#include "UI/Manage/MaterialsScreen.h"
#include "UI/Pages/CompactHost.h"
#include "UI/Pages/PageHold.h"
#include "UI/Pages/Section.h"
#include "UI/Publishing/MaterialEditView.h"
#include "UI/Shell/CompactSections.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The listing of the seller item the item editor edits.
const QString kTypingItemBase = u"/api/v1/items/acc1/555"_s;

// One editor as this test drives it: its field typed in, its save started,
// and what it holds once that save has answered.
struct TypingEditor
{
    QWidget *editor = nullptr;
    std::function<bool()> ready;
    std::function<void(const QString &)> type;
    std::function<QString()> shown;
    std::function<void()> startSave;
    std::function<bool()> saving;
    std::function<bool()> edited;
    // Another record chosen beside a management editor, as the operator
    // clicks it; none for the item editor.
    std::function<void()> chooseAnother;
    // The request path of the save and the key of the typed field in its body.
    QString putPath;
    QString key;
};

// Answers a save of `id` in `rows` (the record takes the body's fields) only
// once `gate` opens.
void holdSaves(ManageFixture &f, QList<QJsonObject> &rows, const QString &path, qint64 id,
               const std::shared_ptr<FakeServerGate> &gate)
{
    f.server.route(u"PUT"_s, path, [&rows, id, gate](const FakeServer::Request &r) {
        const int i = ManageFixture::indexIn(rows, id);
        const QJsonObject body = r.json().toObject();
        for (auto it = body.begin(); i >= 0 && it != body.end(); ++it)
            rows[i].insert(it.key(), it.value());
        return ManageFixture::ok().heldBy(gate);
    });
}

} // namespace

// A form stays editable while its save is out. What the save records as
// saved is what it sent: typing done while the server had not answered yet
// is still an unsaved edit afterwards, which every question before leaving
// sees, and the next save sends it.
class TestSaveWhileTyping : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManageFixture> f;
    std::shared_ptr<FakeServerGate> gate;
    std::unique_ptr<QWidget> made;
    ManageFrame *frame = nullptr;
    std::unique_ptr<ItemEditHandle> handle;

    // The record 1 editor beside the management list of `Screen`, opened
    // once `listed` says the list has its rows.
    template <class Screen>
    void openManaged(Section::Case section, const std::function<bool(Screen *)> &listed)
    {
        made.reset(CompactSections::make(Section(section), nullptr));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        host->resize(1180, 760);
        ScreenTest::settle(host);
        auto *screen = host->findChild<Screen *>();
        QVERIFY(screen);
        QTRY_VERIFY(listed(screen));
        frame = screen->frame();
        screen->setMode(ManageMode::edit(1));
        QTRY_VERIFY(frame->editor());
    }

    // The management editor shown, typed in through `field`; its saves of
    // record 1 at `path` are held by the gate.
    template <class View, class Field>
    TypingEditor managed(QList<QJsonObject> &rows, const QString &path, const QString &key,
                         Field *(View::*field)() const, std::function<bool(View *)> ready,
                         std::function<void()> chooseAnother)
    {
        TypingEditor e;
        auto *form = frame ? qobject_cast<View *>(frame->editor()) : nullptr;
        if (!form)
            return e;
        holdSaves(*f, rows, path, 1, gate);
        e.editor = form;
        e.ready = [form, ready] { return ready(form); };
        e.type = [form, field](const QString &t) { ManageFixture::typeOver((form->*field)(), t); };
        e.shown = [form, field] { return (form->*field)()->text(); };
        e.startSave = [form] { form->saveButton()->click(); };
        e.saving = [form] { return form->model()->isSaving(); };
        e.edited = [form] { return form->model()->hasEdits(); };
        e.chooseAnother = std::move(chooseAnother);
        e.putPath = path;
        e.key = key;
        return e;
    }

    TypingEditor editorFor(const QString &name)
    {
        if (name == u"发货卡片"_s) {
            openManaged<CardsScreen>(Section::cards, [](CardsScreen *s) { return !s->viewModel()->cards().isEmpty(); });
            return managed<CardFormView>(
                f->cards, u"/api/v1/cards/1"_s, u"data_content"_s, &CardFormView::dataField,
                [](CardFormView *v) { return v->model()->loadState() == CardFormModel::LoadState::Loaded; },
                [this] { Q_EMIT made->findChild<CardsScreen *>()->list()->rowClicked(1); });
        }
        if (name == u"素材库"_s) {
            openManaged<MaterialsScreen>(Section::materials,
                                         [](MaterialsScreen *s) { return !s->viewModel()->items().isEmpty(); });
            return managed<MaterialEditView>(
                f->materials, u"/api/v1/product-publish/materials/1"_s, u"title"_s, &MaterialEditView::titleField,
                [](MaterialEditView *v) { return v->model()->isLoaded(); },
                [this] { made->findChild<MaterialsScreen *>()->press(1); });
        }
        if (name == u"AI 客服"_s) {
            openManaged<AgentsScreen>(Section::agents, [](AgentsScreen *s) { return !s->viewModel()->agents().isEmpty(); });
            return managed<AgentFormView>(
                f->agents, u"/api/v1/ai-knowledge-bases/1"_s, u"name"_s, &AgentFormView::nameField,
                [](AgentFormView *v) { return v->model()->isLoaded(); },
                [this] { Q_EMIT made->findChild<AgentsScreen *>()->rows().at(1)->openRequested(); });
        }

        // The listing editor of the item detail's first tab.
        TypingEditor e;
        ShopItem item;
        item.cookieId = u"acc1"_s;
        item.itemId = u"555"_s;
        item.title = u"旧标题"_s;
        item.price = u"8"_s;
        item.isSellerItem = true;
        const QJsonObject form{{u"images"_s, QJsonArray{u"/media/a.jpg"_s}},
                               {u"title"_s, u"旧标题"_s}, {u"description"_s, u"描述"_s}, {u"price"_s, 12.5},
                               {u"quantity"_s, 3}, {u"address"_s, u"杭州"_s}};
        f->server.route(u"GET"_s, kTypingItemBase + u"/seller-detail"_s,
                        FakeServer::Response::json(QJsonObject{
                            {u"success"_s, true}, {u"data"_s, QJsonObject{{u"form"_s, form}}}}));
        f->server.route(u"PUT"_s, kTypingItemBase + u"/seller-edit"_s, ManageFixture::ok().heldBy(gate));
        handle = std::make_unique<ItemEditHandle>();
        auto *view = new SellerItemEditView(item, handle.get(), {});
        made.reset(view);
        view->resize(780, 720);
        ScreenTest::settle(view);
        e.editor = view;
        e.ready = [view] { return !view->model()->loading() && !view->model()->loadError(); };
        e.type = [view](const QString &t) { ManageFixture::typeOver(view->titleField(), t); };
        e.shown = [view] { return view->titleField()->text(); };
        // The item detail's "保存" runs the handle's save.
        e.startSave = [this] { handle->save(); };
        e.saving = [view] { return view->model()->saving(); };
        e.edited = [view] { return view->model()->edited(); };
        e.putPath = kTypingItemBase + u"/seller-edit"_s;
        e.key = u"title"_s;
        return e;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ManageFixture>();
        QVERIFY(f->start());
        gate = std::make_shared<FakeServerGate>();
        // Batch-data cards: their lines go out only when they changed.
        f->serveThreeOfEach(u"data"_s, {{"data_content", "CODE-1\nCODE-2"}, {"description", "{DELIVERY_CONTENT}"}});
    }
    void cleanup()
    {
        if (made)
            closeAlerts(made.get());
        made.reset();
        frame = nullptr;
        handle.reset();
        f.reset();
        gate.reset();
    }

    // Typed, saved while the server holds the answer, typed again, then
    // answered: the server got the first text, and the later typing is an
    // unsaved edit that the page's hold and the management editors'
    // question both see.
    void laterTypingStaysUnsaved_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("later");
        QTest::newRow("商品编辑") << u"商品编辑"_s << u"第一次的标题"_s << u"保存后又改的标题"_s;
        QTest::newRow("发货卡片") << u"发货卡片"_s << u"CODE-1\nCODE-2\nCODE-3"_s
                              << u"CODE-1\nCODE-2\nCODE-3\nCODE-4\nCODE-5"_s;
        QTest::newRow("素材库") << u"素材库"_s << u"第一次的标题"_s << u"保存后又改的标题"_s;
        QTest::newRow("AI 客服") << u"AI 客服"_s << u"第一次的名字"_s << u"保存后又改的名字"_s;
    }
    void laterTypingStaysUnsaved()
    {
        QFETCH(QString, editor);
        QFETCH(QString, first);
        QFETCH(QString, later);
        const TypingEditor e = editorFor(editor);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(e.editor);
        QTRY_VERIFY(e.ready());

        e.type(first);
        QVERIFY(e.edited());
        e.startSave();
        QTRY_COMPARE(f->requests(u"PUT"_s, e.putPath), 1);
        QVERIFY(e.saving());
        e.type(later);
        if (e.chooseAnother) {
            // A save under way is no unsaved edit to give up: another record
            // chosen meanwhile asks nothing, and the editor stays to answer.
            e.chooseAnother();
            QVERIFY(!frame->discardQuestion());
            QCOMPARE(frame->editor(), e.editor);
        }
        gate->open();
        QTRY_VERIFY(!e.saving());

        const QList<QJsonObject> sent = f->bodies(u"PUT"_s, e.putPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value(e.key).toString(), first);
        QCOMPARE(e.shown(), later);
        QVERIFY(e.edited());

        if (!e.chooseAnother) {
            // The item detail's hold: a layout switch or a back asks first.
            QCOMPARE(PageHold::of(e.editor), PageHold::Kind::Edits);
            return;
        }
        QVERIFY(frame->editorHasEdits());
        e.chooseAnother();
        QTRY_VERIFY(frame->discardQuestion() && frame->discardQuestion()->isVisible());
        ConfirmDialog::cancelButton(frame->discardQuestion())->click();
        QTRY_VERIFY(!frame->discardQuestion() || !frame->discardQuestion()->isVisible());
        QCOMPARE(frame->editor(), e.editor);
        QCOMPARE(e.shown(), later);

        if (editor == u"发货卡片"_s) {
            // The lines typed while the first save was out reach the server
            // with the next one.
            e.startSave();
            QTRY_COMPARE(f->requests(u"PUT"_s, e.putPath), 2);
            QTRY_VERIFY(!e.saving());
            QCOMPARE(f->bodies(u"PUT"_s, e.putPath).last().value(e.key).toString(), later);
            QVERIFY(!e.edited());
            QCOMPARE(f->cards.first().value(u"data_content"_s).toString(), later);
        }
    }
};

VELMORA_TEST(TestSaveWhileTyping)
#include "tst_savewhiletyping.moc"
