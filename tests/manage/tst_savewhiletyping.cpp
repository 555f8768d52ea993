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
    // The management section the editor sits in; none for the item editor.
    int section = -1;
    QWidget *editor = nullptr;
    std::function<bool()> ready;
    std::function<void(const QString &)> type;
    std::function<QString()> shown;
    std::function<void()> startSave;
    std::function<bool()> saving;
    std::function<bool()> edited;
    // The request path of the save and the key of the typed field in its body.
    QString putPath;
    QString key;
};

// Types `text` over the field's value, as the operator does.
void typeOver(FormInput *field, const QString &text)
{
    field->lineEdit()->selectAll();
    field->lineEdit()->insert(text);
}

void typeOver(FormTextArea *field, const QString &text)
{
    field->editor()->selectAll();
    field->editor()->insertPlainText(text);
}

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

    // The record's editor beside the management list.
    void openManaged(int section)
    {
        made.reset(CompactSections::make(Section(Section::Case(section)), nullptr));
        auto *host = qobject_cast<CompactHost *>(made.get());
        QVERIFY(host);
        host->resize(1180, 760);
        ScreenTest::settle(host);
        switch (section) {
        case int(Section::cards): {
            auto *screen = host->findChild<CardsScreen *>();
            QTRY_VERIFY(!screen->viewModel()->cards().isEmpty());
            frame = screen->frame();
            screen->setMode(ManageMode::edit(1));
            break;
        }
        case int(Section::materials): {
            auto *screen = host->findChild<MaterialsScreen *>();
            QTRY_VERIFY(!screen->viewModel()->items().isEmpty());
            frame = screen->frame();
            screen->setMode(ManageMode::edit(1));
            break;
        }
        case int(Section::agents): {
            auto *screen = host->findChild<AgentsScreen *>();
            QTRY_VERIFY(!screen->viewModel()->agents().isEmpty());
            frame = screen->frame();
            screen->setMode(ManageMode::edit(1));
            break;
        }
        default:
            QFAIL("not a management section");
        }
        QTRY_VERIFY(frame->editor());
    }

    // Another record chosen beside the editor, as the operator clicks it.
    void chooseAnother(int section)
    {
        auto *host = made.get();
        switch (section) {
        case int(Section::cards):
            Q_EMIT host->findChild<CardsScreen *>()->list()->rowClicked(1);
            break;
        case int(Section::materials):
            host->findChild<MaterialsScreen *>()->press(1);
            break;
        case int(Section::agents):
            Q_EMIT host->findChild<AgentsScreen *>()->rows().at(1)->openRequested();
            break;
        default:
            break;
        }
    }

    TypingEditor editorFor(const QString &name)
    {
        TypingEditor e;
        if (name == u"商品编辑"_s) {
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
            e.type = [view](const QString &t) { typeOver(view->titleField(), t); };
            e.shown = [view] { return view->titleField()->text(); };
            // The item detail's "保存" runs the handle's save.
            e.startSave = [this] { handle->save(); };
            e.saving = [view] { return view->model()->saving(); };
            e.edited = [view] { return view->model()->edited(); };
            e.putPath = kTypingItemBase + u"/seller-edit"_s;
            e.key = u"title"_s;
            return e;
        }
        if (name == u"发货卡片"_s) {
            holdSaves(*f, f->cards, u"/api/v1/cards/1"_s, 1, gate);
            openManaged(int(Section::cards));
            e.section = int(Section::cards);
            if (!frame || !frame->editor())
                return e;
            auto *form = qobject_cast<CardFormView *>(frame->editor());
            e.editor = form;
            e.ready = [form] { return form->model()->loadState() == CardFormModel::LoadState::Loaded; };
            e.type = [form](const QString &t) { typeOver(form->dataField(), t); };
            e.shown = [form] { return form->dataField()->text(); };
            e.startSave = [form] { form->saveButton()->click(); };
            e.saving = [form] { return form->model()->isSaving(); };
            e.edited = [form] { return form->model()->hasEdits(); };
            e.putPath = u"/api/v1/cards/1"_s;
            e.key = u"data_content"_s;
            return e;
        }
        if (name == u"素材库"_s) {
            holdSaves(*f, f->materials, u"/api/v1/product-publish/materials/1"_s, 1, gate);
            openManaged(int(Section::materials));
            e.section = int(Section::materials);
            if (!frame || !frame->editor())
                return e;
            auto *form = qobject_cast<MaterialEditView *>(frame->editor());
            e.editor = form;
            e.ready = [form] { return form->model()->isLoaded(); };
            e.type = [form](const QString &t) { typeOver(form->titleField(), t); };
            e.shown = [form] { return form->titleField()->text(); };
            e.startSave = [form] { form->saveButton()->click(); };
            e.saving = [form] { return form->model()->isSaving(); };
            e.edited = [form] { return form->model()->hasEdits(); };
            e.putPath = u"/api/v1/product-publish/materials/1"_s;
            e.key = u"title"_s;
            return e;
        }
        holdSaves(*f, f->agents, u"/api/v1/ai-knowledge-bases/1"_s, 1, gate);
        openManaged(int(Section::agents));
        e.section = int(Section::agents);
        if (!frame || !frame->editor())
            return e;
        auto *form = qobject_cast<AgentFormView *>(frame->editor());
        e.editor = form;
        e.ready = [form] { return form->model()->isLoaded(); };
        e.type = [form](const QString &t) { typeOver(form->nameField(), t); };
        e.shown = [form] { return form->nameField()->text(); };
        e.startSave = [form] { form->saveButton()->click(); };
        e.saving = [form] { return form->model()->isSaving(); };
        e.edited = [form] { return form->model()->hasEdits(); };
        e.putPath = u"/api/v1/ai-knowledge-bases/1"_s;
        e.key = u"name"_s;
        return e;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ManageFixture>();
        QVERIFY(f->start());
        gate = std::make_shared<FakeServerGate>();
        for (int i = 1; i <= 3; ++i) {
            f->cards.append(ManageFixture::card(i, u"卡券 %1"_s.arg(i), u"data"_s,
                                                {{"data_content", "CODE-1\nCODE-2"}, {"description", "{DELIVERY_CONTENT}"}}));
            f->materials.append(ManageFixture::material(i, u"素材 %1"_s.arg(i)));
            f->agents.append(ManageFixture::agent(i, u"客服 %1"_s.arg(i)));
        }
        f->serveLists();
        f->serveRecords();
        f->server.route(u"GET"_s, u"/api/v1/mcp-servers"_s, FakeServer::Response::json(QJsonObject{{"items", QJsonArray()}}));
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
        gate->open();
        QTRY_VERIFY(!e.saving());

        const QList<QJsonObject> sent = f->bodies(u"PUT"_s, e.putPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value(e.key).toString(), first);
        QCOMPARE(e.shown(), later);
        QVERIFY(e.edited());

        if (e.section < 0) {
            // The item detail's hold: a layout switch or a back asks first.
            QCOMPARE(PageHold::of(e.editor), PageHold::Kind::Edits);
            return;
        }
        QVERIFY(frame->editorHasEdits());
        chooseAnother(e.section);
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
