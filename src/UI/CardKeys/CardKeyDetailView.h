#pragma once

#include "Features/CardKeys/CardProductPickMode.h"
#include "Models/CardKey.h"
#include "UI/Form/FormConfirmBox.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class CardKeyDetailModel;
class CardKeyDetailSections;
class FormButton;
class FormMenu;
class FormTabs;
class QBoxLayout;
class QDialog;
class QLabel;
class QMessageBox;
class QScrollArea;
class QToolButton;
class SheetFrame;
class TitleBar;

// One card key in detail: the title block (code, copy, product) beside the
// action row (续期 menu, 冻结 or 解冻, 删除), the summary strip (状态,
// 到期时间, 创建时间, 免费续卡), the tabs 卡密信息 and 表单信息 with their
// sections, and the dialogs and sheets of the actions. While the window is
// active it refreshes the key's live VPN figures every 30 s (the first one
// 30 s after the window became active), for a key that has a VPN state when
// the refresh starts. A small busy plate lies over the middle while an
// update or kick runs.
class CardKeyDetailView : public QWidget
{
    Q_OBJECT

public:
    static inline int vpnIntervalMs = 30000; // tests shorten it

    explicit CardKeyDetailView(const CardKey &card, QWidget *parent = nullptr);
    ~CardKeyDetailView() override;

    CardKeyDetailModel *model() const { return m_model; }
    CardKeyDetailSections *sections() const { return m_sections; }
    FormTabs *tabs() const { return m_tabs; }
    FormMenu *renewMenu() const { return m_renew; }
    FormButton *freezeButton() const { return m_freeze; }
    FormButton *deleteButton() const { return m_delete; }
    QToolButton *copyButton() const { return m_copy; }
    QLabel *codeLabel() const { return m_code; }
    QLabel *productLabel() const { return m_product; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *expiryLabel() const { return m_expiry; }
    QLabel *createdLabel() const { return m_created; }
    QLabel *freeRenewalLabel() const { return m_freeRenewals; }
    QWidget *busyPlate() const { return m_busy; }
    // "卡密详情" over the page while it is pushed on a stack; hidden beside
    // the list.
    TitleBar *titleBar() const { return m_bar; }
    // Whether the action row sits below the title block (a narrow pane).
    bool actionsBelow() const;
    bool isVPNLoopRunning() const { return m_vpnTimer.isActive() || m_vpnBusy; }

    // The dialogs and sheets the pane opens (tests drive them).
    FormConfirmBox *openConfirm(int confirm);
    FormConfirmBox *openKick();
    QDialog *openCustomRenew();
    SheetFrame *openPicker(CardProductPickMode mode);
    SheetFrame *openFormEditor();
    FormConfirmBox *shownDialog() const;
    SheetFrame *shownSheet() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTop();
    void elideCode();
    void render();
    void renderAlert();
    void openPendingChannel();
    void arrangeTop();
    void placeBusy();
    void applyColors();
    void restartVPNLoop();
    void runVPNRefresh(int loop);

    CardKeyDetailModel *m_model;
    bool m_started = false;

    TitleBar *m_bar = nullptr;
    QWidget *m_top = nullptr;
    QBoxLayout *m_topRow = nullptr;
    QWidget *m_titleBlock = nullptr;
    QWidget *m_actions = nullptr;
    QLabel *m_tile = nullptr;
    QLabel *m_code = nullptr;
    QToolButton *m_copy = nullptr;
    QLabel *m_product = nullptr;
    FormMenu *m_renew = nullptr;
    FormButton *m_freeze = nullptr;
    FormButton *m_delete = nullptr;
    QList<QLabel *> m_statCaptions;
    QLabel *m_status = nullptr;
    QLabel *m_expiry = nullptr;
    QLabel *m_created = nullptr;
    QLabel *m_freeRenewals = nullptr;
    FormTabs *m_tabs = nullptr;
    QScrollArea *m_scroll = nullptr;
    CardKeyDetailSections *m_sections = nullptr;
    QWidget *m_busy = nullptr;

    QPointer<FormConfirmBox> m_dialog;
    QPointer<QMessageBox> m_alertBox;
    QPointer<SheetFrame> m_sheet;
    QTimer m_vpnTimer;
    int m_vpnLoop = 0;
    bool m_vpnBusy = false;
};
