#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class FilterPill;
class ListBanner;
class ListStateOverlay;
class Spinner;
class TitleBar;
class PublishLogCard;
class PublishLogsViewModel;
class QListView;
class QMenu;
class QMessageBox;
class QToolButton;
struct ResultAlert;

// "发布记录": the publish log under its title "发布日志". A row of state pills (全部, 成功, 失败, 发布中,
// 等待; pressing one reloads, also the chosen one) and "清理" (失败记录, 10 天前,
// 全部; each asks first), then the records as cards, 20 a page, the next page
// when the last card comes into view. "查看商品" opens the listing in the
// browser (http and https addresses only). F5 reloads.
class PublishLogsView : public QWidget
{
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QUrl &)>;

    explicit PublishLogsView(QWidget *parent = nullptr);

    PublishLogsViewModel *viewModel() const { return m_vm; }
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

    QList<FilterPill *> pills() const { return m_pills; }
    TitleBar *titleBar() const { return m_bar; }
    QToolButton *clearButton() const { return m_clear; }
    QListView *list() const { return m_list; }
    PublishLogCard *cardPainter() const { return m_cards; }
    Spinner *moreSpinner() const { return m_more; }

    // The text over the list ("" when none): the error or "暂无发布记录".
    QString overlayText() const;
    bool showsOverlaySpinner() const;

    // The clear menu, built fresh (not shown).
    QMenu *clearMenu();
    // Asks before clearing in a mode ("failed", "expired", "all").
    QMessageBox *confirmClear(const QString &mode);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void placeOverlay();
    void checkLastRow();
    void applyColors();
    void relayoutCards();
    void fillClearMenu(QMenu *menu);

    PublishLogsViewModel *m_vm;
    LinkOpener m_opener;
    QList<FilterPill *> m_pills;
    TitleBar *m_bar;
    QToolButton *m_clear;
    QListView *m_list;
    PublishLogCard *m_cards;
    Spinner *m_more;
    ListBanner *m_banner = nullptr;
    ListStateOverlay *m_overlay;
};
