#pragma once

#include "Features/Settings/DeviceSessionsModel.h"
#include "UI/Form/FormConfirmBox.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class DeviceSessionRow;
class FormButton;
class Spinner;
class QLabel;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

// The devices page of the settings window ("设备管理") as a list in
// sections: the sessions under "正在登录的设备（N）" with a footer note,
// "退出其他所有设备" when there are two or more, and the model's error in red.
// It owns its sessions model and loads it each time it is shown; signing out
// asks first.
class DeviceSessionsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 720;

    explicit DeviceSessionsView(QWidget *parent = nullptr);

    DeviceSessionsModel *model() const { return m_model; }
    // The clock relative times are read against (tests).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // What the page shows (tests).
    QString headerText() const;
    QString footerText() const;
    QList<DeviceSessionRow *> rows() const { return m_rows; }
    bool showsSpinner() const;
    std::optional<QString> placeholderText() const;
    FormButton *revokeOthersButton() const { return m_revokeOthers; }
    bool showsRevokeOthers() const;
    std::optional<QString> shownError() const;
    std::optional<DeviceSession> pending() const { return m_pending; }
    bool confirmingOthers() const { return m_confirmOthers; }
    FormConfirmBox *confirmation() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void rebuildRows();
    void confirmRevoke(const DeviceSession &session);
    void confirmRevokeOthers();
    QDateTime now() const;

    DeviceSessionsModel *m_model;
    std::function<QDateTime()> m_clock;

    QScrollArea *m_scroll;
    QLabel *m_title;
    QLabel *m_header;
    QWidget *m_listCard;
    QVBoxLayout *m_listLayout;
    QWidget *m_placeholder;
    Spinner *m_spinner;
    QLabel *m_placeholderText;
    QLabel *m_footer;
    QWidget *m_othersCard;
    FormButton *m_revokeOthers;
    QLabel *m_error;
    QList<DeviceSessionRow *> m_rows;
    QList<QWidget *> m_separators;

    QList<DeviceSession> m_builtSessions;
    QSet<QString> m_builtBusy;
    bool m_built = false;

    std::optional<DeviceSession> m_pending;
    bool m_confirmOthers = false;
};
