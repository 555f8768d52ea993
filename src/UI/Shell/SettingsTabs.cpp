/*
 * Holds the settings window: a tab widget with the theme page, the device sessions page and a
 * general page with two switches and an error line. At most one window is tracked through
 * g_window; showWindow builds it on the first call with delete-on-close, and the guarded pointer
 * goes null once it is deleted, so a later call builds a new one. The launch switch writes through
 * setLaunch, which reports failures; the tray switch writes through TrayController and is read
 * again on each show.
 */
#include "UI/Shell/SettingsTabs.h"

#include "UI/Settings/DeviceSessionsView.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/WindowCloseKeys.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormText.h"
#include "UI/Shell/ChatWindows.h"
#include "UI/Shell/TrayController.h"
#include "UI/Settings/ThemeSettingsView.h"
#include "Core/ThemeStore.h"
#include "Platform/Autostart.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QIcon>
#include <QTabBar>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QPointer<SettingsTabs> g_window;
} // namespace

SettingsTabs::SettingsTabs(QWidget *parent)
    : QWidget(parent)
{
    // Esc and Ctrl+W close the window, as they close a sheet.
    WindowCloseKeys::install(this, true);
    setFixedSize(kWidth, kHeight);
    // Read before buildGeneral runs, because the launch switch is created with this value as its
    // first state.
    m_launchAtLogin = Autostart::forApplication().isEnabled();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    // Created without a parent; addTab reparents the page into the tab widget, which then owns it.
    m_theme = new ThemeSettingsView(ThemeStore::shared());
    m_tabs->addTab(m_theme, QIcon(), u"外观"_s);
    // The list of sessions; it owns its model and loads it when shown.
    m_devices = new DeviceSessionsView;
    m_tabs->addTab(m_devices, QIcon(), u"设备"_s);
    m_tabs->addTab(buildGeneral(), QIcon(), u"通用"_s);
    tintTabIcons();
    column->addWidget(m_tabs);
    // Connected only after the tabs are added, so the currentChanged fired by the first addTab
    // sets no title; showEvent sets the title instead.
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsTabs::showTabTitle);
}

QWidget *SettingsTabs::buildGeneral()
{
    auto *page = new QWidget;
    page->setObjectName(u"generalSettingsPage"_s);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(40, 28, 40, 20);
    column->setSpacing(8);

    // The 480 px width, shared by both switches, the error line and the footer, keeps the rows one
    // centred column.
    m_traySwitch = new FormSwitchRow(u"在系统托盘显示小鱼图标和未读数"_s, QString(),
                                TrayController::trayWanted(), 480, page);
    connect(m_traySwitch, &FormSwitchRow::toggled, this, [](bool on) { TrayController::setTrayWanted(on); });
    column->addWidget(m_traySwitch, 0, Qt::AlignHCenter);

    m_launch = new FormSwitchRow(u"开机自动启动"_s, QString(), m_launchAtLogin, 480, page);
    connect(m_launch, &FormSwitchRow::toggled, this, &SettingsTabs::setLaunch);
    column->addWidget(m_launch, 0, Qt::AlignHCenter);

    m_error = new FormText(QString(), 12, [](const QPalette &pal) { return FormStyle::red(pal); }, page);
    m_error->setObjectName(u"loginError"_s);
    m_error->setFixedWidth(480);
    m_error->hide();
    column->addWidget(m_error, 0, Qt::AlignHCenter);

    auto *footer = new FormText(kFooter, 12, [](const QPalette &pal) { return FormStyle::secondary(pal); }, page);
    footer->setObjectName(u"generalFooter"_s);
    footer->setFixedWidth(480);
    column->addSpacing(2);
    column->addWidget(footer, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QString SettingsTabs::loginError() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void SettingsTabs::setLaunch(bool on)
{
    Autostart autostart = Autostart::forApplication();
    const QString problem = autostart.setEnabled(on);
    // An empty problem text means the change took effect, so the stored state becomes the
    // requested one and any earlier error is cleared.
    if (problem.isEmpty()) {
        m_launchAtLogin = on;
        m_error->hide();
        m_error->setText(QString());
    } else {
        // The real state is read again rather than assumed: turning on fails, isEnabled() still
        // returns false, and the switch goes back off below.
        m_launchAtLogin = autostart.isEnabled();
        m_error->setText(u"设置失败："_s + problem);
        m_error->show();
    }
    // The switch shows the state, not the click.
    m_launch->setOn(m_launchAtLogin);
}

void SettingsTabs::tintTabIcons()
{
    // Theme icons are drawn for a light background: tinted, they read in dark too.
    static const char *const kSymbols[] = {"paintpalette", "laptopcomputer.and.iphone", "gearshape"};
    const QColor color = Appearance::secondary(this);
    // The count 3 matches the tabs added in the constructor, in the same order: 外观, 设备, 通用.
    for (int i = 0; i < 3; ++i)
        m_tabs->setTabIcon(i, Icons::tinted(QString::fromLatin1(kSymbols[i]), color));
}

void SettingsTabs::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintTabIcons();
}

void SettingsTabs::showTabTitle(int index)
{
    // Only a top-level window shows a title, so an embedded SettingsTabs leaves the title alone.
    if (isWindow())
        setWindowTitle(m_tabs->tabText(index));
}

void SettingsTabs::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showTabTitle(m_tabs->currentIndex());
    // Another window may have changed the switch's setting meanwhile.
    m_traySwitch->setOn(TrayController::trayWanted());
}

SettingsTabs *SettingsTabs::window() { return g_window; }

SettingsTabs *SettingsTabs::showWindow()
{
    // Built only on the first call or after the last window was deleted on close; otherwise the
    // open one is just brought forward.
    if (!g_window) {
        g_window = new SettingsTabs;
        g_window->setObjectName(ChatWindows::kSettingsWindowName);
        g_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    ChatWindows::bringForward(g_window);
    return g_window;
}

#include "moc_SettingsTabs.cpp"
