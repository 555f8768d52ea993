#pragma once

#include "UI/Settings/DeviceSessionsBase.h"

#include <QList>

#include <optional>

class FormButton;
class DeviceCard;
class Spinner;
class TitleBar;
class QLabel;
class QScrollArea;

// The devices page ("设备管理"): every sign-in of the operator's server
// account as a card, with a summary of counts per platform, signing out one
// device or all but this one after a confirmation. It owns its sessions model
// and loads it each time it is shown. A plain widget: the settings window
// embeds it as its "设备" tab, the main window as its devices section.
class DevicesPage : public DeviceSessionsBase
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 1100;
    static constexpr int kMinColumnWidth = 300;
    static constexpr int kMaxColumnWidth = 420;
    static constexpr int kSpacing = 16;

    explicit DevicesPage(QWidget *parent = nullptr);

    // Pieces tests look at.
    TitleBar *titleBar() const { return m_bar; }
    FormButton *refreshButton() const { return m_refresh; }
    FormButton *revokeOthersButton() const { return m_revokeOthers; }
    QList<DeviceCard *> cards() const { return m_cards; }
    // The four figures of the summary, as shown: total, Mac, iPhone / iPad, web.
    QStringList summaryFigures() const;
    bool showsEmptyState() const;
    std::optional<QString> shownError() const;
    bool showsSpinner() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render() override;
    void rebuildCards();
    void layoutCards();

    TitleBar *m_bar;
    Spinner *m_spinner;
    FormButton *m_refresh;
    FormButton *m_revokeOthers;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QList<QLabel *> m_figures;
    QList<QLabel *> m_figureCaptions;
    QWidget *m_errorRow;
    QLabel *m_errorIcon;
    QLabel *m_errorText;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyText;
    QWidget *m_grid;
    QList<DeviceCard *> m_cards;
};
