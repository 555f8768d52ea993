#pragma once

#include "Core/SettingsRoute.h"
#include "UI/Pages/FocusMemo.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class AppRouter;
class PageFrame;
class QLabel;
class QStackedWidget;
class QToolButton;

// A navigation stack for a section without a two-pane screen of its own
// ("AI 通道", "发布"): a header with the back control and the title, the root
// page in a page frame, and the pages pushed by value onto the host's router
// (an order number, a seller account, an item, a card key, a SettingsRoute),
// each in a frame at most 760 wide. The back control (also Alt+Left and
// Backspace outside text) pops the last page, unless it holds unsaved edits
// (then it asks) or work under way (then it stays). Pages below the host find its
// router with `routerFor`.
class StackHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPushedMaxWidth = 760;

    // Builds the page for a pushed value; the host owns what it returns.
    using PageFactory = std::function<QWidget *(const QVariant &value, AppRouter *router)>;

    StackHost(const QString &title, bool card, int maxWidth, QWidget *root, QWidget *parent = nullptr);
    ~StackHost() override;

    AppRouter *router() const { return m_router; }
    QString title() const { return m_title; }
    // The page frame of the root and of every pushed page, bottom first.
    QList<PageFrame *> pages() const { return m_pages; }
    PageFrame *currentPage() const;
    QToolButton *backButton() const { return m_back; }
    QWidget *header() const { return m_header; }

    // The chrome of a section's single-column layout: the root page brings
    // its own title bar, so the header shows only over a pushed page that
    // has none; a pushed page with a title bar gets the back button in it.
    // Esc goes back too.
    void setCompactChrome(bool compact);
    bool compactChrome() const { return m_compactChrome; }

    // Back one page, as the back control, Esc, Alt+Left and Backspace go: a
    // pushed page with unsaved edits asks first, one at work stays (see
    // PageHold). Returns whether the page went at once.
    bool goBack();
    // Whether a pushed page holds edits or work that going back would lose.
    bool holdsWork() const;

    // The router of the host a widget stands in; null outside any host.
    static AppRouter *routerFor(const QWidget *widget);

    // The page a route opens, by name; empty for the routes that open an
    // empty page (accounts, theme, preferences, imagePacks).
    static QString routePage(SettingsRoute route);
    // The page pushed for a value of another type, by name ("OrderPage"
    // for a text, "AccountDetailView" for an Account, "PushedPage" for a page
    // a screen builds itself, ...); empty for a type the host does not know.
    static QString valuePage(QMetaType type);

    // Screens register their pages here by name; a page without a factory
    // shows a placeholder that names it.
    static void setPageFactory(const QString &pageName, PageFactory factory);
    // The page widget for a value (never null).
    static QWidget *makePage(const QVariant &value, AppRouter *router);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncPages();
    void syncHeader();
    void applyColors();

    QString m_title;
    AppRouter *m_router;
    QWidget *m_header = nullptr;
    QToolButton *m_back = nullptr;
    QLabel *m_titleLabel = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<PageFrame *> m_pages;
    // For each page that another covers: its focus before the push.
    QHash<PageFrame *, FocusMemo> m_coveredFocus;
    // The values the pushed pages were built for, in order.
    QVariantList m_shownPath;
    bool m_compactChrome = false;
};
