#pragma once

#include "Models/DeviceSession.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

class QAbstractButton;
class QLabel;
class Spinner;
class Tag;

// One login session as a card of the devices page: the platform tile, the
// device name (with "本机" for this device), online state and client, the
// last activity, sign-in time and address, and "退出该设备" (none for this
// device; disabled with a spinner while its sign-out runs).
class DeviceCard : public QWidget
{
    Q_OBJECT

public:
    // How a platform shows: "mac" and "ios" exactly; everything else is "网页".
    struct PlatformLook
    {
        QColor color;
        QString symbol;
        QString clientLabel;
    };
    static PlatformLook look(const QString &platform);
    // The client label, followed by " v" and the version when there is one.
    static QString clientText(const DeviceSession &session);

    DeviceCard(const DeviceSession &session, bool busy, const QDateTime &now, QWidget *parent = nullptr);

    DeviceSession session() const { return m_session; }
    bool isOnline() const { return m_online; }
    QString statusText() const;
    QString clientLine() const;
    // The value of an info row by its label ("最近活跃", "登录时间", "IP 地址").
    QString info(const QString &label) const;
    // Null for this device's card.
    QAbstractButton *revokeButton() const { return m_revoke; }
    QLabel *nameLabel() const { return m_name; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void revokeRequested(const DeviceSession &session);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    DeviceSession m_session;
    bool m_online = false;
    QList<std::pair<QString, QLabel *>> m_infos;
    QLabel *m_tile = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_dot = nullptr;
    QLabel *m_client = nullptr;
    QLabel *m_separator = nullptr;
    QLabel *m_currentNote = nullptr;
    Tag *m_currentTag = nullptr;
    QAbstractButton *m_revoke = nullptr;
    QList<QLabel *> m_secondaryLabels;
};
