#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>

class TitleBar;
class FormButton;
class QPushButton;

// A sheet: a window-modal dialog that frames one page. It names the window
// after the page (the page's own window title, else the title its header
// shows, kept up to date), gives the window one of two size classes, hosts the toast, lets the page close it through
// PageContext::pageClose, and, for a plain page (one that does not carry
// FormPageMarkKey), adds the kit's "关闭" button bound to Escape: in the top
// trailing corner, or, when the page opens with a title bar, at the end of
// that bar's trailing controls, so it never covers them. A page that draws
// its own chrome gets no extra button.
class SheetFrame : public QDialog
{
    Q_OBJECT

public:
    enum class SizeClass { Plain, Form };

    static constexpr QSize kFormMinimum{720, 560};
    static constexpr QSize kFormIdeal{780, 700};
    static constexpr QSize kPlainMinimum{560, 480};
    static constexpr QSize kPlainIdeal{620, 660};
    static constexpr int kCloseInset = 12;

    // Takes ownership of `page`.
    SheetFrame(QWidget *page, SizeClass sizeClass, QWidget *parent = nullptr);

    // Opens a framed sheet over `parent` (window-modal, deleted on close).
    static SheetFrame *present(QWidget *parent, QWidget *page, SizeClass sizeClass = SizeClass::Plain);

    QWidget *page() const { return m_page; }
    SizeClass sizeClass() const { return m_sizeClass; }
    // The corner "关闭" button; null while the page draws its own chrome.
    QPushButton *closeButton() const;
    bool selfChrome() const { return m_selfChrome; }
    // The title bar along the top of the page that hosts "关闭", if any.
    QWidget *hostBar() const { return m_hostBar; }

    QSize sizeHint() const override;

    // The common style of every sheet: the toast host (theme and appearance
    // are application-wide here). Screens presenting dialogs their own way
    // call it too.
    static void applySheetStyle(QWidget *sheet);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshChrome();
    void refreshTitle();
    void placeCloseButton();
    TitleBar *topTitleBar() const;

    QPointer<QWidget> m_page;
    SizeClass m_sizeClass;
    FormButton *m_close = nullptr;
    QPointer<QWidget> m_hostBar;
    QPointer<QWidget> m_titleCarrier;
    bool m_selfChrome = false;
};
