/*
 * Saves screenshots of the devices page, face verification view, risk-log page (filled and empty)
 * and QR login dialog, each in light and dark palettes, for a person to look at. initTestCase
 * starts one fixture for the whole class and routes every endpoint these pages call with canned
 * data. The data-driven slots then build each page, wait for it to load, and capture it. Besides
 * the pictures, they check layout: cards and rows get at least their heightForWidth, and the empty
 * text sits below the filter pills.
 */
#include "ScreenTest.h"
#include "SigninFixture.h"
#include "TestRegistry.h"

#include "Features/Accounts/QRLoginModel.h"
#include "UI/Accounts/FaceVerificationView.h"
#include "UI/Settings/DeviceCard.h"
#include "UI/Look/FilterPill.h"
#include "UI/RiskLogs/RiskLogRow.h"
#include "UI/Accounts/QRLoginView.h"
#include "UI/Settings/DevicesPage.h"
#include "UI/RiskLogs/RiskLogsView.h"
#include "Platform/Appearance.h"

#include <QBuffer>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Taken once, so all session times in a run are measured from the same instant.
const QDateTime kShotsNow = QDateTime::currentDateTimeUtc();

// "name-light" / "name-dark", with "@2x" when the screen scale is 2.
QString shotName(const QString &name, bool dark, const QWidget *w)
{
    QString out = name + (dark ? u"-dark"_s : u"-light"_s);
    if (w->devicePixelRatioF() > 1.0)
        out += u"@"_s + QString::number(w->devicePixelRatioF()) + u"x"_s;
    return out;
}

void appearance(QWidget *w, bool dark)
{
    // Set on the top widget so its children inherit the look.
    w->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
}

QByteArray fakeScreenshot()
{
    // An in-memory PNG served as the face screenshot, so the view has a real image to decode and
    // draw.
    QImage image(QSize(360, 640), QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF2, 0xF7));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 360, 70), QColor(0xFF, 0xDA, 0x44));
    p.setPen(Qt::black);
    p.setFont(Appearance::font(20, QFont::DemiBold));
    p.drawText(QRect(0, 20, 360, 40), Qt::AlignCenter, u"身份验证"_s);
    p.setBrush(QColor(0xDD, 0xDD, 0xE3));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(80, 160, 200, 260));
    p.setFont(Appearance::font(15));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRect(0, 460, 360, 30), Qt::AlignCenter, u"请将正脸置于取景框内"_s);
    // The painter is ended before encoding, so all drawing is in the image that gets saved.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Four risk-log entries of every kind.
QJsonArray rows()
{
    // Covers success, failed, processing and timeout entries, different engines and call types,
    // and entries with and without result or error text, including long texts that must wrap.
    QJsonArray rows;
    const QList<QJsonObject> samples = {
        {{"event_description", "滑块验证通过"}, {"processing_status", "success"}, {"captcha_engine", "drissionpage"},
         {"call_type", "local"}, {"processing_result", "用时 3.2 秒，轨迹拟合一次通过"}},
        {{"event_description", "登录触发人脸验证，已暂停自动回复，等待人工处理"}, {"processing_status", "failed"},
         {"captcha_engine", "remote"}, {"call_type", "remote"}, {"call_user", "helper-02"},
         {"error_message", "远程调用超时：30 秒内没有收到验证结果，已放弃本次验证。"}},
        {{"event_type", "captcha_slider"}, {"processing_status", "processing"}, {"captcha_engine", "real_mouse"},
         {"call_type", "remote"}},
        {{"event_description", "账号风控提示"}, {"processing_status", "timeout"}, {"call_type", "local"}},
    };
    // Ids run 1..4, accounts alternate shop-1, shop-2, and the minute is the index: i = 3 gives
    // "2025-03-03 10:03:00" on shop-2. The one-digit minute only holds while there are fewer than
    // ten samples.
    for (int i = 0; i < samples.size(); ++i) {
        QJsonObject o = samples[i];
        o.insert("id", i + 1);
        o.insert("cookie_id", i % 2 ? "shop-2" : "shop-1");
        o.insert("created_at", "2025-03-03 10:0" + QString::number(i) + ":00");
        rows.append(o);
    }
    return rows;
}

} // namespace

// Screenshots of the sign-in side's pages for looking at them, light and dark
// (run with QT_SCALE_FACTOR=2 for the doubled scale).
class TestSigninShots : public QObject
{
    Q_OBJECT

    std::unique_ptr<SigninFixture> f;

private Q_SLOTS:
    // One fixture for all slots, so the routes set here serve every page and both looks.
    void initTestCase()
    {
        f = std::make_unique<SigninFixture>();
        QVERIFY(f->start(true));
        // iso(86400 * 3) is three days before kShotsNow, as an ISO string.
        const auto iso = [](qint64 secondsAgo) { return kShotsNow.addSecs(-secondsAgo).toString(Qt::ISODate); };
        // Four sessions: the current one, other platforms, and one with an empty platform and no
        // times, to show the fallback card.
        f->server.route("GET", u"/api/v1/auth/sessions"_s, FakeServer::Response::json(QJsonObject{
            {"success", true},
            {"data", QJsonArray{
                QJsonObject{{"sid", "1"}, {"platform", "mac"}, {"device_name", "工作室 MacBook Pro"}, {"app_version", "2.3.1"},
                            {"ip", "192.168.1.20"}, {"login_at", iso(86400 * 3)}, {"last_active_at", iso(10)}, {"is_current", true}},
                QJsonObject{{"sid", "2"}, {"platform", "ios"}, {"device_name", "张店长的 iPhone 15"}, {"app_version", "1.4.0"},
                            {"ip", "117.136.8.14"}, {"login_at", iso(86400 * 9)}, {"last_active_at", iso(200)}},
                QJsonObject{{"sid", "3"}, {"platform", "web"}, {"device_name", "Chrome · Windows"},
                            {"ip", "36.110.2.5"}, {"login_at", iso(86400 * 20)}, {"last_active_at", iso(7200)}},
                QJsonObject{{"sid", "4"}, {"platform", ""}, {"device_name", "未知设备"}},
            }},
        }));
        f->server.route("POST", u"/api/v1/qr-login/generate"_s,
                        envelope(QJsonObject{{"session_id", "shot"}, {"qr_code_url", pngDataURL(33)}}));
        // The same path the screenshot answer below points to, so the view fetches the drawn PNG.
        f->server.route("GET", u"/static/face/shot.png"_s, FakeServer::Response::text(fakeScreenshot(), 200, "image/png"));
        f->server.route("GET", u"/api/v1/face-verification/screenshot/acc1"_s,
                        envelope(QJsonObject{{"screenshot", QJsonObject{{"path", "/static/face/shot.png"},
                                                                        {"created_time_str", "2025-03-03 09:41:27"}}}}));
        f->server.route("GET", u"/api/v1/risk-control-logs"_s,
                        FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows()}, {"total", 4}}));
        f->server.route("GET", u"/api/v1/risk-control-logs/today-success-rate"_s, envelope(QJsonObject{
            {"total", 40}, {"success", 33}, {"rate", 82.5}, {"local_total", 25}, {"local_success", 16},
            {"local_rate", 64.0}, {"remote_total", 15}, {"remote_success", 5}, {"remote_rate", 33.3}, {"processing", 2}}));
        // Remarks for shop-1 and shop-2, the ids rows() uses, so the risk-log rows show account
        // names.
        f->server.route("GET", u"/api/v1/cookies/details/paginated"_s, FakeServer::Response::json(QJsonObject{
            {"data", QJsonArray{QJsonObject{{"id", "shop-1"}, {"remark", "小王的闲置铺"}},
                                QJsonObject{{"id", "shop-2"}, {"remark", "数码回收"}}}},
            {"total", 2}}));
    }
    void cleanupTestCase() { f.reset(); }

    // Reused by qrDialog_data, so every shot is taken in both looks.
    void pages_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void pages()
    {
        QFETCH(bool, dark);
        {
            DevicesPage view;
            appearance(&view, dark);
            view.resize(1000, 760);
            view.show();
            QTRY_COMPARE(view.cards().size(), 4);
            QTRY_VERIFY(!view.model()->loading());
            ScreenTest::settle(&view);
            for (QWidget *card : view.cards())
                QVERIFY(card->height() >= card->heightForWidth(card->width()));
            QVERIFY(!ScreenTest::capture(&view, shotName(u"devices"_s, dark, &view)).isEmpty());
            view.resize(560, 760);
            QVERIFY(!ScreenTest::capture(&view, shotName(u"devices-narrow"_s, dark, &view)).isEmpty());
        }
        {
            FaceVerificationView view(u"acc1"_s);
            appearance(&view, dark);
            view.resize(620, 820);
            view.show();
            QTRY_COMPARE(view.imageState(), FaceVerificationView::ImageState::Loaded);
            QVERIFY(!ScreenTest::capture(&view, shotName(u"face"_s, dark, &view)).isEmpty());
        }
        {
            RiskLogsView view;
            appearance(&view, dark);
            view.resize(1100, 900);
            view.show();
            QTRY_COMPARE(view.rows().size(), 4);
            QTRY_VERIFY(!view.viewModel()->loading());
            for (QWidget *row : view.rows())
                QTRY_VERIFY(row->height() >= row->heightForWidth(row->width()) - 1); // nothing squeezed
            QVERIFY(!ScreenTest::capture(&view, shotName(u"risklogs"_s, dark, &view)).isEmpty());
        }
        {
            // No entries, at the main window's default size beside the rail:
            // the empty text sits below the filters, never over them.
            f->server.route("GET", u"/api/v1/risk-control-logs"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonArray()}, {"total", 0}}));
            RiskLogsView view;
            appearance(&view, dark);
            view.resize(1201, 780);
            view.show();
            QTRY_VERIFY(!view.viewModel()->loading());
            QTRY_COMPARE(view.overlayText(), u"没有符合条件的风控日志"_s);
            ScreenTest::settle(&view);
            const QRect text = view.overlayLabel()->geometry();
            for (QWidget *pill : view.pills()) {
                // Pill positions are mapped into the view's coordinates to compare with the
                // overlay label's geometry.
                const QRect placed(pill->mapTo(&view, QPoint(0, 0)), pill->size());
                QVERIFY2(text.top() > placed.bottom(), qPrintable(pill->objectName()));
            }
            QVERIFY(text.bottom() <= view.height());
            QVERIFY(!ScreenTest::capture(&view, shotName(u"risklogs-empty"_s, dark, &view)).isEmpty());
            // Puts the four-entry answer back, so the next data row's filled risk-log page is not
            // empty.
            f->server.route("GET", u"/api/v1/risk-control-logs"_s,
                            FakeServer::Response::json(QJsonObject{{"success", true}, {"data", rows()}, {"total", 4}}));
        }
    }

    void qrDialog_data() { pages_data(); }
    void qrDialog()
    {
        QFETCH(bool, dark);
        // Shortens the model's timings so the phases come quickly; restored to 1.0 at the end.
        QRLoginModel::timeScale = 0.02;
        for (const QString &phase : {u"waiting"_s, u"scanned"_s, u"verification_required"_s, u"failed"_s}) {
            QJsonObject status{{"status", phase}};
            if (phase == u"verification_required"_s)
                status.insert("face_qr_url", pngDataURL(37, QColor(0x10, 0x20, 0x60)));
            if (phase == u"failed"_s)
                status.insert("message", u"该账号暂时无法扫码登录，请稍后再试"_s);
            // Routed before the view is built, so its first status poll already sees this phase.
            f->server.routePrefix("GET", u"/api/v1/qr-login/status/"_s, envelope(status));
            QRLoginView view;
            appearance(&view, dark);
            view.show();
            // "waiting" shows as Ready and "verification_required" as Verification.
            const QRLoginModel::Phase expected = phase == u"waiting"_s      ? QRLoginModel::Phase::Ready
                                                 : phase == u"scanned"_s    ? QRLoginModel::Phase::Scanned
                                                 : phase == u"failed"_s     ? QRLoginModel::Phase::Failed
                                                                            : QRLoginModel::Phase::Verification;
            QTRY_COMPARE(view.model()->phase(), expected);
            // The verification phase shows a face QR, so the capture waits until that image has
            // decoded.
            if (expected == QRLoginModel::Phase::Verification)
                QTRY_VERIFY(!view.model()->faceImage().isNull());
            // Stops the model before capturing, so the phase cannot change during the shot.
            view.model()->stop();
            QVERIFY(!ScreenTest::capture(&view, shotName(u"qr-"_s + phase, dark, &view)).isEmpty());
            // Closes the dialog before the next phase builds a new one.
            view.reject();
        }
        QRLoginModel::timeScale = 1.0;
    }
};

VELMORA_TEST(TestSigninShots)
#include "tst_signinshots.moc"
