#pragma once

#include <QWidget>

class DeviceSessionsView;
class FormSwitchRow;
class FormText;
class QTabWidget;
class ThemeSettingsView;

// The settings window's content: three tabs, "外观" (the chat theme), "设备"
// (the operator's logged-in devices) and "通用" (showing the tray item,
// starting at login). Always 560 × 620.
class SettingsTabs : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 620;
    static inline const QString kFooter = QStringLiteral(
        "左键点托盘图标直接打开主窗口，右键查看未读会话、账号状态和设置。关闭主窗口后 App 会继续在后台收消息。");

    explicit SettingsTabs(QWidget *parent = nullptr);

    // Opens the one settings window, or brings it forward.
    static SettingsTabs *showWindow();
    // The open settings window, if any.
    static SettingsTabs *window();

    QTabWidget *tabs() const { return m_tabs; }
    ThemeSettingsView *themePage() const { return m_theme; }
    DeviceSessionsView *devicesPage() const { return m_devices; }
    FormSwitchRow *traySwitch() const { return m_traySwitch; }
    FormSwitchRow *launchSwitch() const { return m_launch; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    // The error under the switches; empty while there is none.
    QString loginError() const;

    // Turns starting at login on or off; on failure the switch shows the
    // real state and the error is shown.
    void setLaunch(bool on);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildGeneral();
    void showTabTitle(int index);
    void tintTabIcons();

    QTabWidget *m_tabs;
    ThemeSettingsView *m_theme = nullptr;
    DeviceSessionsView *m_devices = nullptr;
    FormSwitchRow *m_traySwitch = nullptr;
    FormSwitchRow *m_launch = nullptr;
    FormText *m_error = nullptr;
    bool m_launchAtLogin = false;
};
