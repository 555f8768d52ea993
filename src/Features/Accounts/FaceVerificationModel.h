#pragma once

#include "Core/CancelToken.h"
#include "Core/Services/QRLoginServices.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The face-verification screenshot of one seller account: reads it, deletes
// it. It starts as loading (the page shows its progress, never an empty state
// before the first answer). Failures come out as `failed` with the alert's
// title ("获取失败", "删除失败") and the error's text.
class FaceVerificationModel : public QObject
{
    Q_OBJECT

public:
    explicit FaceVerificationModel(QString accountId, QObject *parent = nullptr);

    QString accountId() const { return m_accountId; }
    std::optional<API::FaceScreenshot> shot() const { return m_shot; }
    bool loading() const { return m_loading; }

    // Never throw.
    QCoro::Task<void> load();
    QCoro::Task<void> remove();

    // "创建时间：" and the server's time as "yyyy-MM-dd HH:mm" (unparsable
    // text as it came, each "T" a blank); empty when the time is empty.
    static QString timeLine(const QString &serverTime);

Q_SIGNALS:
    void changed();
    void failed(const QString &title, const QString &message);

private:
    QString m_accountId;
    std::optional<API::FaceScreenshot> m_shot;
    bool m_loading = true;
    int m_loadsRunning = 0;
    CancelToken m_cancel;
};
