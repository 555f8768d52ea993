#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class FormButton;
class FormTabs;
class FormText;
class QAbstractButton;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// The frame of every edit page: a header with the title, an optional tab
// strip, an optional error line, a scrolling card with the page's rows, and
// the page's buttons (cancel or close, save with its spinner).
//
// The frame adapts itself to where it stands:
//  - a dialog (it has a cancel action, or its presenter offers a close
//    action): the buttons sit in a footer bar;
//  - pushed onto a navigation stack: a "返回" back button in the header and
//    the buttons at the header's right end;
//  - the detail pane beside a list (embedded): the buttons in the header and
//    no back button.
// Esc presses the cancel or close button (pushed with a back button: the
// back button) and Ctrl+S the save button, each only while its button is
// shown and enabled. The page owns saving, errors
// and the disabled state; the frame keeps no state of its own.
class FormPage : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit FormPage(const QString &title, QWidget *parent = nullptr);

    // Inputs of the page.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QStringList tabs() const { return m_tabs; }
    void setTabs(const QStringList &tabs);
    int tab() const { return m_tab; }
    void setTab(int tab);
    bool isSaving() const { return m_saving; }
    void setSaving(bool saving);
    QString error() const { return m_error; }
    void setError(const QString &error);
    void setSaveTitle(const QString &title);
    void setShowSave(bool show);
    void setSaveDisabled(bool disabled);
    void setCancelTitle(const QString &title);
    // Giving a cancel action makes the page a dialog; an empty one removes it.
    void setOnCancel(Action onCancel);
    void setForceBack(bool forceBack);
    void setOnSave(Action onSave);

    // Where the page stands. A presenter normally says so through
    // PageContext on a widget above the page (a sheet sets pageClose, a
    // detail pane embeddedDetail); these set the same values on the page.
    void setPageClose(Action pageClose);
    void setEmbedded(bool embedded);
    Action pageClose() const;
    bool isEmbedded() const;
    // Pops a pushed page (or closes its sheet); the back button calls it, and
    // dismissRequested() is emitted as well.
    void setDismiss(Action dismiss);

    // The rows of the page, in a leading-aligned column spaced 20 apart.
    QVBoxLayout *contentLayout() const { return m_content; }
    void addRow(QWidget *row);
    // A further button of the page, placed before its cancel and save
    // buttons; it answers neither Esc nor Ctrl+S.
    void addAccessoryButton(QWidget *button);

    // Derived mode.
    bool isDialog() const;
    bool isPushed() const;
    bool buttonsInFooter() const { return isDialog(); }
    int cardBottomPadding() const { return isDialog() ? 12 : 16; }

    // Parts, for keyboard wiring and checks.
    QAbstractButton *backButton() const { return m_back; }
    FormButton *cancelButton() const { return m_cancel; }
    FormButton *saveButton() const { return m_save; }
    QWidget *spinner() const { return m_spinner; }
    QWidget *header() const { return m_header; }
    QWidget *footer() const { return m_footer; }
    FormTabs *tabStrip() const { return m_tabStrip; }
    QWidget *errorLine() const { return m_errorLine; }
    FormText *errorText() const { return m_errorText; }
    QScrollArea *scrollArea() const { return m_scroll; }

    QSize sizeHint() const override { return QSize(780, 700); }
    // A pushed page is at least as wide as its rows at their narrowest, so
    // the window showing it never gets so narrow that the form scrolls
    // sideways; elsewhere its presenter sets the size.
    QSize minimumSizeHint() const override;

    // Sets FormPageMarkKey on a page, so that a presenter which would add its
    // own close button leaves that to the page. Every form page carries it.
    static void markPage(QWidget *page);

Q_SIGNALS:
    // The user picked another tab.
    void tabChanged(int tab);
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void refresh();
    void pressCancel();
    void pressSave();

    QString m_title;
    QStringList m_tabs;
    int m_tab = 0;
    bool m_saving = false;
    QString m_error;
    QString m_saveTitle;
    bool m_showSave = true;
    bool m_saveDisabled = false;
    QString m_cancelTitle;
    Action m_onCancel;
    bool m_forceBack = false;
    Action m_onSave;
    Action m_dismiss;

    QWidget *m_header = nullptr;
    QHBoxLayout *m_headerRow = nullptr;
    QAbstractButton *m_back = nullptr;
    FormText *m_titleText = nullptr;
    QWidget *m_cardHolder = nullptr;
    QVBoxLayout *m_cardHolderLayout = nullptr;
    FormTabs *m_tabStrip = nullptr;
    QWidget *m_errorHolder = nullptr;
    QWidget *m_errorLine = nullptr;
    FormText *m_errorText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_content = nullptr;
    QWidget *m_footer = nullptr;
    QHBoxLayout *m_footerRow = nullptr;
    QWidget *m_buttons = nullptr;
    FormButton *m_cancel = nullptr;
    QWidget *m_spinner = nullptr;
    FormButton *m_save = nullptr;
};
