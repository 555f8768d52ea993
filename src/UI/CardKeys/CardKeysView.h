#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class AppRouter;
class CoalescedCall;
class CardKeyBatch;
class CardKeyBatchBar;
class CardKeyChips;
class CardKeyListModel;
class CardKeyListView;
class CardKeysViewModel;
class ListBanner;
class ListStateOverlay;
class FormButton;
class DragScroll;
class SearchBox;
class Spinner;
class QLabel;
class QMenu;
class QStackedWidget;
struct CardKey;

// The operator's list of the card keys held in the external card-key system.
// Not configured: a panel that leads to the settings ("去配置"). Configured:
// the search box, the status chips with their counts and "VPN 在线", the
// paged list with its loading, error and empty states, single selection
// for a detail beside it and the multi-select mode of the router (the
// chosen codes are the list model's) with its batch bar under the list. While the window is active and the
// system configured, the VPN states of the listed keys are refreshed every
// 30 s (the first refresh 30 s after the window became active).
//
// It follows the announcements of other screens: "cardKeysNeedReload"
// reloads, "cardKeyChanged" replaces the row, "cardKeyRemoved" drops the row
// and reloads.
class CardKeysView : public QWidget
{
    Q_OBJECT

public:
    using OpenConfig = std::function<void()>;
    using Select = std::function<void(const CardKey &)>;

    static inline int vpnIntervalMs = 30000; // tests shorten it

    CardKeysView(AppRouter *router, OpenConfig openConfig, Select select, QWidget *parent = nullptr);
    ~CardKeysView() override;

    CardKeysViewModel *viewModel() const { return m_vm; }
    CardKeyListModel *listModel() const { return m_model; }
    CardKeyListView *list() const { return m_list; }
    SearchBox *searchBox() const { return m_search; }
    CardKeyChips *chips() const { return m_chips; }
    DragScroll *chipStrip() const { return m_chipScroll; }
    QWidget *notConfiguredPanel() const { return m_panel; }
    FormButton *configureButton() const { return m_configure; }
    FormButton *retryButton() const { return m_retry; }
    FormButton *checkConfigButton() const { return m_checkConfig; }
    Spinner *moreSpinner() const { return m_moreSpinner; }
    // The batch actions and their bar (shown in multi-select mode).
    CardKeyBatch *batch() const { return m_batch; }
    CardKeyBatchBar *batchBar() const { return m_batchBar; }

    // Whether the configured list (not the panel) is shown.
    bool showsList() const;
    // The state over the list: "" when none, else the error or the empty text.
    QString overlayText() const;
    // The strip over the rows (the disk copy, an error while rows show).
    ListBanner *banner() const { return m_banner; }
    bool showsOverlaySpinner() const;
    bool isVPNLoopRunning() const { return m_vpnTimer.isActive() || m_vpnBusy; }

    // Marks the key shown beside the list.
    void setHighlighted(const QString &code);
    // The single-column look of the list: rows with a chevron, the copy
    // button under the pointer, a pull past the top reloads.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // The list from its first page (the refresh keys, a pull, "重试").
    void refresh() { requestReload(); }
    // Re-reads the configuration (after the settings sheet closed).
    void refreshConfiguration();
    // The actions of a row (the button, the menu and the keys call them).
    void copyRow(int row);
    QMenu *rowMenu(int row);
    void clickRow(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void requestReload();
    void render();
    void placeOverlay();
    void applyColors();
    void restartVPNLoop();
    void runVPNRefresh(int loop);

    AppRouter *m_router;
    OpenConfig m_openConfig;
    Select m_select;
    CardKeysViewModel *m_vm;
    CardKeyListModel *m_model;
    CardKeyBatch *m_batch;
    CardKeyBatchBar *m_batchBar = nullptr;

    QStackedWidget *m_stack;
    QWidget *m_panel;
    QLabel *m_panelIcon;
    QLabel *m_panelTitle;
    QLabel *m_panelText;
    FormButton *m_configure;

    QWidget *m_listPage;
    SearchBox *m_search;
    DragScroll *m_chipScroll;
    CardKeyChips *m_chips;
    CardKeyListView *m_list;
    Spinner *m_moreSpinner;
    ListBanner *m_banner = nullptr;
    ListStateOverlay *m_overlay;
    FormButton *m_retry;
    FormButton *m_checkConfig;

    QTimer m_vpnTimer;
    int m_vpnLoop = 0;
    bool m_vpnBusy = false;
    bool m_configured = false;
    CoalescedCall *m_reloadCall;
    bool m_compact = false;
};
