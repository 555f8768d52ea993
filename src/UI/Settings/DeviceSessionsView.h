#pragma once

#include "UI/Settings/DeviceSessionsBase.h"

#include <QList>

#include <optional>

class DeviceSessionRow;
class FormButton;
class Spinner;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The devices page of the settings window ("设备管理") as a list in
// sections: the sessions under "正在登录的设备（N）" with a footer note,
// "退出其他所有设备" when there are two or more, and the model's error in red.
// It owns its sessions model and loads it each time it is shown; signing out
// asks first.
class DeviceSessionsView : public DeviceSessionsBase
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 720;

    explicit DeviceSessionsView(QWidget *parent = nullptr);

    // What the page shows (tests).
    QString headerText() const;
    QString footerText() const;
    QList<DeviceSessionRow *> rows() const { return m_rows; }
    bool showsSpinner() const;
    std::optional<QString> placeholderText() const;
    FormButton *revokeOthersButton() const { return m_revokeOthers; }
    bool showsRevokeOthers() const;
    std::optional<QString> shownError() const;

private:
    void render() override;
    void rebuildRows();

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
};
