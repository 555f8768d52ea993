#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>

class QPushButton;

// A sheet: a window-modal dialog that frames one page. It gives the window
// one of two size classes, hosts the toast, lets the page close it through
// PageContext::pageClose, and, for a plain page (one that does not carry
// MFPageMarkKey), adds a "关闭" button in the top trailing corner bound to
// Escape. A page that draws its own chrome gets no extra button.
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
    void placeCloseButton();

    QPointer<QWidget> m_page;
    SizeClass m_sizeClass;
    QPushButton *m_close = nullptr;
    bool m_selfChrome = false;
};
