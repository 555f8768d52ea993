/*
 * Runs the image-generation services and PackTasksStore against the fake server loaded with demo
 * data, logged in as the demo user. A sink installed on the server records each generated picture
 * as a folder and prompt pair in pictures, which the generation test clears and then checks. All
 * slots share one server and run in declaration order. initTestCase saves the login in AuthStore
 * before the calls that follow.
 */
#include "EndpointHarness.h"
#include "TestRegistry.h"

#include "Core/Services/AuthServices.h"
#include "Core/Services/ImagePackGenServices.h"
#include "FakeServerDemoState.h"
#include "Features/ImagePacks/PackTasksStore.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace EndpointHarness;
using namespace std::chrono_literals;

// The demo data set answers AI image generation: 23 prompts in folder 1,
// finished tasks, and a generation that advances at each look at the tasks,
// handing its images to the image library with their prompt ids.
class GenDemoTest : public QObject
{
    Q_OBJECT

    Server s;
    // Filled by the sink on the server side; only the folder and prompt are kept, and the sink
    // ignores its text and int arguments.
    QList<std::pair<qint64, qint64>> pictures; // folder, prompt

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(s.ok());
        s.server.installDemoData();
        DemoSupport::setGeneratedPictureSink(s.server, [this](qint64 pack, qint64 prompt, const QString &, int) {
            pictures.append({pack, prompt});
        });
        s.select();
        const LoginResult login = awaitTask(API::login(u"demo"_s, u"demo"_s, std::nullopt));
        QVERIFY(login.success);
        AuthStore::shared().save(login.token, login.refreshToken, login.username, login.isAdmin);
    }

    void prompts()
    {
        s.select();
        const QList<PackPrompt> prompts = awaitTask(API::packPrompts(1));
        QCOMPARE(prompts.size(), 23);
        // At least one demo prompt has no title, so an untitled prompt must come back with an
        // empty title.
        QVERIFY(std::any_of(prompts.cbegin(), prompts.cend(), [](const PackPrompt &p) { return p.title.isEmpty(); }));
        const API::PromptExport exported = awaitTask(API::exportPackPrompts(1));
        QCOMPARE(exported.count, 23);
        // Folder 2 holds three prompts and folder 3 none; promptWrites counts folder 3 from that
        // empty start.
        QCOMPARE(awaitTask(API::packPrompts(2)).size(), 3);
        QCOMPARE(awaitTask(API::exportPackPrompts(3)).count, 0);
    }

    void generationRunsToItsEnd()
    {
        s.select();
        pictures.clear();
        PackTasksStore store;
        // A 20 ms poll interval lets the demo generation finish quickly, since it advances each
        // time the tasks are read.
        store.setPollInterval(20ms);
        awaitTask(store.bind(2));
        QSignalSpy images(&store, &PackTasksStore::imagesChanged);
        // Two prompts at count 3 make six images, and they arrive in prompt order, the first from
        // prompt 30 and the last from prompt 31.
        awaitTask(API::generatePackImages(2, {30, 31}, 3));
        awaitTask(store.load());
        QCOMPARE(store.active().size(), 1);
        // QTRY_VERIFY keeps the event loop running and retries until the store has stopped
        // polling.
        QTRY_VERIFY(!store.isPolling());
        const PackGenTask task = store.tasks().first();
        QCOMPARE(task.status, u"succeeded"_s);
        QCOMPARE(task.done, 6);
        QVERIFY(images.size() >= 1);
        QCOMPARE(pictures.size(), 6);
        QCOMPARE(pictures.first(), (std::pair<qint64, qint64>(2, 30)));
        QCOMPARE(pictures.last(), (std::pair<qint64, qint64>(2, 31)));

        // Asked for more than six, one image fails: "partial" with its error.
        awaitTask(API::generatePackImages(2, {30, 31, 32}, 3));
        awaitTask(store.load());
        QTRY_VERIFY(!store.isPolling());
        // Three prompts at count 3 ask for nine images; the demo fails one, so the task ends as
        // partial with failed at 1 and a nonempty error.
        QCOMPARE(store.tasks().first().status, u"partial"_s);
        QCOMPARE(store.tasks().first().failed, 1);
        QVERIFY(!store.tasks().first().error.isEmpty());

        // Stopped and cleared.
        awaitTask(API::generatePackImages(2, {30}, 1));
        awaitTask(store.load());
        const qint64 id = store.tasks().first().id;
        // The long interval keeps any poll from running between the load and the stop, so the
        // status read next comes from the stop.
        store.setPollInterval(30s);
        awaitTask(store.stop(id));
        QCOMPARE(store.tasks().first().status, u"cancelled"_s);
        // clearFinished removes the cancelled task, which leaves the list empty.
        awaitTask(store.clearFinished());
        QVERIFY(store.tasks().isEmpty());
    }

    void promptWrites()
    {
        s.select();
        // Saving with no id creates a prompt in folder 3; saving again with its id rewrites it in
        // place.
        awaitTask(API::savePackPrompt(3, std::nullopt, u"新"_s, u"内容"_s));
        QList<PackPrompt> prompts = awaitTask(API::packPrompts(3));
        QCOMPARE(prompts.size(), 1);
        awaitTask(API::savePackPrompt(3, prompts.first().id, u"改"_s, u"内容2"_s));
        QCOMPARE(awaitTask(API::packPrompts(3)).first().title, u"改"_s);
        // Importing the text gives two prompts: the blank line between them adds none, and the
        // reply states that count.
        QCOMPARE(awaitTask(API::importPackPrompts(3, u"一\n\n二"_s, std::nullopt)), u"已导入 2 条提示词"_s);
        awaitTask(API::deletePackPrompt(prompts.first().id));
        // Two imported prompts plus one saved, minus the deleted one, leaves two.
        QCOMPARE(awaitTask(API::packPrompts(3)).size(), 2);
    }
};

VELMORA_TEST(GenDemoTest)
#include "tst_gendemo.moc"
