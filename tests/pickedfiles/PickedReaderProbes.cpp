/*
 * Wraps five ways of picking an image behind one Probe interface. start hands a local file to that
 * path, and finished tells when it has settled. shown gives the message it displayed, sent gives
 * what reached the server or was emitted, and bound gives the size limit that path applies. names
 * lists the probe names, and make builds one by name, with null for an unknown name. route
 * installs successful answers for the upload endpoints and serves a small PNG under /static/.
 */
#include "PickedReaderProbes.h"

#include "FakeServer.h"
#include "TestImages.h"

#include "Core/APIEnvelopes.h"
#include "Core/ChatImageFiles.h"
#include "Core/ToastCenter.h"
#include "Features/Accounts/DefaultReplyModel.h"
#include "Features/QuickReply/ImagesManagerModel.h"
#include "Features/QuickReply/QuickImageImport.h"
#include "UI/Chat/SendTextView.h"
#include "UI/Form/FormImagesEditor.h"

#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace PickedReaderProbes {

namespace {

// Paths the probes read requests from; route answers the same paths, and the reply upload path
// carries the same shop id as the settings model.
const QString kProductUpload = u"/api/v1/product-publish/upload/images"_s;
const QString kQuickImages = u"/api/v1/chat-new/quick-images"_s;
const QString kReplyUpload = u"/api/v1/default-replies/shop-1/upload-image"_s;

// Raw bodies of every POST to the path, in the order the server recorded them.
QList<QByteArray> probeBodies(const FakeServer &server, const QString &path)
{
    QList<QByteArray> out;
    for (const FakeServer::Request &r : server.requestsTo(u"POST"_s, path))
        out.append(r.body);
    return out;
}

// Item, material and publish pictures: the form's image field.
class FormFieldProbe : public Probe
{
public:
    explicit FormFieldProbe(FakeServer &server) : m_server(server) {}
    void start(const QString &path) override { m_editor.uploadFiles({path}); }
    // Done once the editor has no upload in progress.
    bool finished() const override { return !m_editor.isUploading(); }
    QString shown() const override { return m_editor.errorText(); }
    QList<QByteArray> sent() const override { return probeBodies(m_server, kProductUpload); }
    qint64 bound() const override { return API::kMaxPickedImageBytes; }

private:
    FakeServer &m_server;
    FormImagesEditor m_editor{QList<PubImage>{}, 9};
};

// A file pasted (or dropped) into the composer's text field.
class ComposerProbe : public Probe
{
public:
    ComposerProbe()
    {
        // The composer probe finishes on whichever comes first: images pasted, or a toast raised.
        QObject::connect(&m_view, &SendTextView::imagesPasted, &m_view, [this](const QList<QByteArray> &images) {
            m_images.append(images);
            m_done = true;
        });
        // Only a toast that has a message counts as an outcome; a change that clears the toast is
        // ignored.
        QObject::connect(&ToastCenter::shared(), &ToastCenter::changed, &m_view, [this] {
            if (ToastCenter::shared().message()) {
                m_toast = *ToastCenter::shared().message();
                m_done = true;
            }
        });
    }
    void start(const QString &path) override
    {
        // setMimeData hands ownership of the data to the clipboard, so it is not deleted here.
        auto *mime = new QMimeData; // the clipboard takes it
        mime->setUrls({QUrl::fromLocalFile(path)});
        QGuiApplication::clipboard()->setMimeData(mime);
        // Pasting reads the file list put on the clipboard just above.
        m_view.paste();
    }
    bool finished() const override { return m_done; }
    QString shown() const override { return m_toast; }
    QList<QByteArray> sent() const override { return m_images; }
    qint64 bound() const override { return API::kMaxPickedImageBytes; }

private:
    SendTextView m_view;
    QList<QByteArray> m_images;
    QString m_toast;
    bool m_done = false;
};

// Picture files chosen for, or dropped on, the chat room (the room shows
// skippedText in its toast).
class ChatFilesProbe : public Probe
{
public:
    void start(const QString &path) override { m_watcher.setFuture(ChatImageFiles::read({path}, true)); }
    bool finished() const override { return m_watcher.isFinished(); }
    // result() of an unfinished future would run the read here, on this thread.
    QString shown() const override { return finished() ? ChatImageFiles::skippedText(m_watcher.result()) : QString(); }
    // These are the images read from the files, not request bodies; nothing is uploaded on this
    // path.
    QList<QByteArray> sent() const override { return finished() ? m_watcher.result().images : QList<QByteArray>(); }
    qint64 bound() const override { return API::kMaxPickedImageBytes; }

private:
    QFutureWatcher<ChatImageFiles::Result> m_watcher;
};

// Quick images uploaded from the manager (chooser or drop).
class QuickImagesProbe : public Probe
{
public:
    explicit QuickImagesProbe(FakeServer &server) : m_server(server)
    {
        QObject::connect(&m_model, &ImagesManagerModel::alertRaised, &m_model,
                         [this](const QString &, const QString &message) { m_alert = message; });
    }
    void start(const QString &path) override
    {
        m_model.upload({path});
        m_started = true;
    }
    // m_started is needed because uploading() is also 0 before any upload begins.
    bool finished() const override { return m_started && m_model.uploading() == 0; }
    QString shown() const override { return m_alert; }
    QList<QByteArray> sent() const override { return probeBodies(m_server, kQuickImages); }
    // Quick images check the file size against their own limit, not the shared picked-image limit.
    qint64 bound() const override { return QuickImageImport::kMaxFileBytes; }

private:
    FakeServer &m_server;
    ImagesManagerModel m_model;
    QString m_alert;
    bool m_started = false;
};

// The picture of an account's settings page (default reply).
class SettingsPictureProbe : public Probe
{
public:
    explicit SettingsPictureProbe(FakeServer &server) : m_server(server) {}
    void start(const QString &path) override { m_model.uploadImage(path); }
    bool finished() const override { return !m_model.isUploading(); }
    // The alert is optional; an empty text means nothing was shown.
    QString shown() const override { return m_model.alert() ? m_model.alert()->message : QString(); }
    QList<QByteArray> sent() const override { return probeBodies(m_server, kReplyUpload); }
    qint64 bound() const override { return API::kMaxPickedImageBytes; }

private:
    FakeServer &m_server;
    DefaultReplyModel m_model{u"shop-1"_s};
};

} // namespace

// The same names that make accepts.
QStringList names()
{
    return {u"form image field"_s, u"composer paste"_s, u"chat picture files"_s, u"quick images"_s,
            u"settings picture"_s};
}

std::unique_ptr<Probe> make(const QString &name, FakeServer &server)
{
    if (name == u"form image field"_s)
        return std::make_unique<FormFieldProbe>(server);
    if (name == u"composer paste"_s)
        return std::make_unique<ComposerProbe>();
    if (name == u"chat picture files"_s)
        return std::make_unique<ChatFilesProbe>();
    if (name == u"quick images"_s)
        return std::make_unique<QuickImagesProbe>(server);
    if (name == u"settings picture"_s)
        return std::make_unique<SettingsPictureProbe>(server);
    // Any other name gives no probe.
    return nullptr;
}

void route(FakeServer &server)
{
    // The product upload answers success with one stored path and its URL.
    server.route(u"POST"_s, kProductUpload,
                 FakeServer::Response::json(QJsonObject{
                     {"success", true},
                     {"data", QJsonObject{{"paths", QJsonArray{"uploads/n1.png"}},
                                          {"urls", QJsonArray{"/static/uploads/n1.png"}}}}}));
    server.route(u"POST"_s, kQuickImages, FakeServer::Response::json(QJsonObject{{"success", true}}));
    // Listing quick images returns an empty list.
    server.route(u"GET"_s, kQuickImages, FakeServer::Response::json(QJsonObject{{"success", true}, {"data", QJsonArray{}}}));
    server.route(u"POST"_s, kReplyUpload,
                 FakeServer::Response::json(QJsonObject{{"success", true}, {"image_url", "/static/uploads/r1.png"}}));
    // Every GET under /static/ returns an 8 by 8 PNG, so any uploaded URL that is fetched decodes
    // as an image.
    server.routePrefix(u"GET"_s, u"/static/"_s,
                       FakeServer::Response::text(TestImages::png(QSize(8, 8)), 200, "image/png"));
}

} // namespace PickedReaderProbes
