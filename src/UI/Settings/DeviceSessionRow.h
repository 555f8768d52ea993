#pragma once

#include "Models/DeviceSession.h"

#include <QDateTime>
#include <QWidget>

class FormButton;
class Spinner;
class QLabel;

// One sign-in in the list of the devices page: the platform's symbol, the
// device name (with "本机" for this device), the platform line, the detail
// line (last activity, sign-in time, IP), and at the end a spinner while the
// sign-out runs, nothing for this device, else "退出".
class DeviceSessionRow : public QWidget
{
    Q_OBJECT

public:
    DeviceSessionRow(const DeviceSession &session, bool busy, const QDateTime &now, QWidget *parent = nullptr);

    const DeviceSession &session() const { return m_session; }

    // "网页" / "Mac 客户端" / "iPhone / iPad 客户端" and the symbol for a
    // platform (exact, case-sensitive).
    static QString platformLabel(const QString &platform);
    static QString platformSymbol(const QString &platform);
    // The label, then " · v" and the version when there is one.
    static QString platformLine(const DeviceSession &session);
    // "最近活跃 …", "登录于 …", "IP …" as far as known, joined by " · ".
    static QString detailLine(const DeviceSession &session, const QDateTime &now);

    // What the row shows (tests).
    QString nameText() const;
    QString platformText() const;
    QString detailText() const;
    bool showsBadge() const;
    FormButton *revokeButton() const { return m_revoke; }
    bool showsSpinner() const;

Q_SIGNALS:
    void revokeRequested(const DeviceSession &session);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    DeviceSession m_session;
    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_badge = nullptr;
    QLabel *m_platform;
    QLabel *m_detail;
    FormButton *m_revoke = nullptr;
    Spinner *m_spinner = nullptr;
};
