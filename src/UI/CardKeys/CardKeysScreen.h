#pragma once

#include "Models/CardKey.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppRouter;
class CardKeysView;
class DetailPane;
class TitleBar;
class QLabel;
class QStackedWidget;
class QToolButton;
class SheetFrame;

// The 卡密 section: the card-key list in a 400-wide column under the title
// bar "卡密" (with the settings button) on the left, and the selected key on
// the right, or "选择一张卡密" while none is selected. The screen owns its
// router, so multi-select mode starts off each time the section is entered.
// Saving or clearing the settings announces "cardKeysNeedReload"; a removed
// key that is selected clears the selection. While the system is configured
// the title bar also offers the live VPN connections ("network"), the
// multi-select switch ("多选" / "完成") and, outside multi-select mode, the
// generation of new keys ("plus"). The detail sits in a DetailPane.
class CardKeysScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kListWidth = 400;

    // The page shown beside the list for a selected key; without one the
    // right side keeps its empty state.
    using DetailFactory = std::function<QWidget *(const CardKey &card, QWidget *parent)>;
    static void setDetailFactory(DetailFactory factory);

    explicit CardKeysScreen(QWidget *parent = nullptr);
    ~CardKeysScreen() override;

    AppRouter *router() const { return m_router; }
    CardKeysView *list() const { return m_list; }
    TitleBar *titleBar() const { return m_bar; }
    QToolButton *settingsButton() const { return m_settings; }
    // "network": the live VPN connections, shown while the system is configured.
    QToolButton *connectionsButton() const { return m_connections; }
    SheetFrame *openConnections();
    // "多选" / "完成": flips the list's multi-select mode.
    QToolButton *selectButton() const { return m_selectMode; }
    // "plus": the generation sheet, hidden in multi-select mode.
    QToolButton *generateButton() const { return m_generate; }
    SheetFrame *openGenerate();
    DetailPane *detailPane() const { return m_pane; }
    const std::optional<CardKey> &selected() const { return m_selected; }
    // Whether the right side shows its empty state.
    bool showsEmptyState() const;
    // The empty state's title as shown (empty while nothing is offered).
    QString emptyStateText() const;
    QWidget *detail() const { return m_detail; }

    SheetFrame *openConfig();
    SheetFrame *shownSheet() const;
    void select(const CardKey &card);
    void clearSelection();

    // The single column of a narrow window: the list across the screen, a
    // key opened through `open` (pushed as a page) instead of beside it.
    // Null goes back to the two panes, the selected key beside the list.
    using OpenKey = std::function<void(const CardKey &card)>;
    void setCompact(OpenKey open);
    bool isCompact() const { return bool(m_open); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();
    void refreshConnectionsButton();
    void refreshButtons();

    AppRouter *m_router;
    TitleBar *m_bar;
    QToolButton *m_settings;
    QToolButton *m_connections;
    QToolButton *m_selectMode;
    QToolButton *m_generate;
    DetailPane *m_pane = nullptr;
    CardKeysView *m_list;
    QStackedWidget *m_right;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QWidget *m_detail = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_divider = nullptr;
    OpenKey m_open;
    std::optional<CardKey> m_selected;
    QPointer<SheetFrame> m_sheet;
};
