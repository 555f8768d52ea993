#pragma once

#include "Features/Settings/DeviceSessionsModel.h"
#include "UI/Form/FormConfirmBox.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class FormButton;
class DeviceCard;
class Spinner;
class TitleBar;
class QLabel;
class QMessageBox;
class QScrollArea;

// The devices page ("设备管理"): every sign-in of the operator's server
// account as a card, with a summary of counts per platform, signing out one
// device or all but this one after a confirmation. It owns its sessions model
// and loads it each time it is shown. A plain widget: the settings window
// embeds it as its "设备" tab, the main window as its devices section.
class DevicesPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 1100;
    static constexpr int kMinColumnWidth = 300;
    static constexpr int kMaxColumnWidth = 420;
    static constexpr int kSpacing = 16;

    explicit DevicesPage(QWidget *parent = nullptr);

    DeviceSessionsModel *model() const { return m_model; }

    // The clock the online state and relative times are read against (tests).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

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
    // The confirmation being shown, if any.
    FormConfirmBox *confirmation() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void rebuildCards();
    void layoutCards();
    void confirmRevoke(const DeviceSession &session);
    void confirmRevokeOthers();
    QDateTime now() const;

    DeviceSessionsModel *m_model;
    std::function<QDateTime()> m_clock;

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

    QList<DeviceSession> m_builtSessions;
    QSet<QString> m_builtBusy;
    bool m_built = false;

    std::optional<DeviceSession> m_pending;
    bool m_confirmOthers = false;
};
