#pragma once

#include "Features/Manage/ManageMode.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Form/FormMenuItem.h"
#include "UI/Pages/PageHold.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>
#include <optional>

class ListBanner;
class FormButton;
class FormMenu;
class DetailPane;
class SearchBox;
class Spinner;
class TitleBar;
class ManagePlaceholder;
class QLabel;
class QDialog;
class QMessageBox;
class QStackedLayout;
class QVBoxLayout;
struct ResultAlert;

// The frame of the management pages (cards, agents, materials): on the left
// a 420 px list column (title bar, search block with the page's filters, the
// list with its state overlay and a small spinner under the rows while more
// load, then whatever the page puts under the list), a divider, and on the
// right the detail: the page's placeholder, an empty pane, or the editor of
// the current record inside a detail pane.
//
// The editor is named by an identity ("e42", "c42", "p42", "new"): asking
// for the identity already shown keeps that editor with its unsaved input;
// any other identity builds a fresh one in its place. Before the operator's
// choice replaces an editor with unsaved edits, `leaveEditor` asks
// "放弃未保存的修改？".
class ManageFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColumnWidth = 420;
    static constexpr int kRowMenuWidth = 170;

    // What stands over the list, first match wins: a running load with no
    // rows, a failure with no rows, no rows; rows hide every state.
    enum class Overlay { None, Spinner, Error, Empty };
    static Overlay overlayFor(bool loading, bool failed, bool hasRows);

    ManageFrame(const QString &title, const QString &searchPrompt, const QString &emptyText,
                ManagePlaceholder *placeholder, QWidget *parent = nullptr);
    ~ManageFrame() override;

    TitleBar *titleBar() const { return m_bar; }
    SearchBox *searchBox() const { return m_search; }
    // The search block: the search box, then the page's filters, 8 apart.
    QVBoxLayout *searchBlock() const { return m_searchBlock; }
    void addFilter(QWidget *filter);
    // A row straight under the search block (the category chips).
    void addBelowSearch(QWidget *widget);
    // The scrolling list (the frame takes it).
    void setList(QWidget *list);
    QWidget *list() const { return m_list; }
    // Whatever sits under the list (the batch bar).
    void addBelowList(QWidget *widget);

    // Shows the list's state: the overlay and, with `footer`, the small
    // spinner under the rows while a load runs.
    // While rows show, the strip over them marks a disk copy (`copyText`)
    // and shows the error with "重试".
    void setListState(bool loading, const std::optional<QString> &error, bool hasRows, bool footer = true,
                      const QString &copyText = {});
    Overlay overlay() const { return m_overlayKind; }
    QString overlayText() const;
    FormButton *retryButton() const { return m_retry; }
    Spinner *overlaySpinner() const { return m_overlaySpinner; }
    bool showsFooterSpinner() const;

    // The detail.
    void showPlaceholder();
    // An empty pane (a record that is not loaded).
    void showEmptyPane();
    // The editor for `identity`; `make` runs only when the identity changes.
    void showEditor(const QString &identity, const std::function<QWidget *()> &make);
    // "placeholder", "empty" or "editor".
    QString detailState() const;
    QString editorIdentity() const { return m_identity; }
    QWidget *editor() const;
    ManagePlaceholder *placeholder() const { return m_placeholder; }
    DetailPane *pane() const { return m_pane; }

    // How the page tells what its editor holds: unsaved edits, or a save
    // under way.
    void setHoldCheck(std::function<PageHold::Kind(QWidget *editor)> check) { m_holdCheck = std::move(check); }
    PageHold::Kind editorHold() const;
    bool editorHasEdits() const { return editorHold() == PageHold::Kind::Edits; }
    // Runs `go` (which replaces or closes the editor) at once when the
    // editor holds nothing, else after "放弃修改" in the question
    // "放弃未保存的修改？" ("继续编辑" keeps the editor); the question, if
    // asked. An editor whose save is under way stays until it answers: `go`
    // does not run.
    FormConfirmBox *leaveEditor(std::function<void()> go);
    FormConfirmBox *discardQuestion() const { return m_discard; }
    // The next showEditor builds the editor afresh, whatever its identity.
    void forgetEditor() { m_identity.clear(); }

    // The record the single column opened last (`identity`, empty for
    // none), once the list stands beside the editor again. A sheet of the
    // single column still open holds that record's editor: the pane lets
    // go of its own unedited one (`clear`) and the choice waits for the
    // sheet to close. Then `show` opens the record, built afresh so that a
    // save in the sheet shows, after the question where edits would be lost.
    void followNarrowChoice(QDialog *sheet, const QString &identity, const std::function<void()> &show,
                            const std::function<void()> &clear);

    // For a page whose detail follows a ManageMode: how the frame reads the
    // mode shown (`mode`), shows another (`setMode`) and draws the detail of
    // the mode shown again (`redraw`). None of them runs once `page` is gone.
    void setModeSteering(QObject *page, std::function<ManageMode()> mode,
                         std::function<void(const ManageMode &)> setMode, std::function<void()> redraw);
    // The operator's choice of what the editor shows (a row, "+", a row
    // menu): nothing when it shows already, else the page's setMode after
    // `leaveEditor`.
    void chooseMode(const ManageMode &mode);
    // `followNarrowChoice` for the page's record `opened` (none: the single
    // column opened none): the record's editor mode, drawn afresh when it is
    // the mode shown; the sheet's `clear` shows nothing chosen.
    void followNarrowRecord(QDialog *sheet, std::optional<qint64> opened);

    // The row menu: opens under `anchor` (in `over`'s coordinates) with the
    // row's entries.
    void openRowMenu(QWidget *over, const QRect &anchor, const QList<FormMenuItem> &items);
    FormMenu *rowMenu() const { return m_rowMenu; }

    // The outcome alert; a new one replaces the one shown.
    QMessageBox *presentAlert(const ResultAlert &alert);
    QMessageBox *alertBox() const { return m_alertBox; }

Q_SIGNALS:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOverlay();
    void applyColours();

    TitleBar *m_bar;
    QWidget *m_column;
    SearchBox *m_search;
    QVBoxLayout *m_searchBlock;
    QVBoxLayout *m_columnLayout;
    QWidget *m_listArea;
    QVBoxLayout *m_listLayout;
    ListBanner *m_banner = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_footer;
    Spinner *m_footerSpinner;
    QWidget *m_overlay;
    Spinner *m_overlaySpinner;
    QLabel *m_overlayText;
    FormButton *m_retry;
    QString m_emptyText;
    Overlay m_overlayKind = Overlay::None;

    QStackedLayout *m_detail;
    ManagePlaceholder *m_placeholder;
    DetailPane *m_pane;
    QWidget *m_empty;
    QString m_identity;

    FormMenu *m_rowMenu;
    QPointer<QMessageBox> m_alertBox;
    std::function<PageHold::Kind(QWidget *)> m_holdCheck;
    QPointer<QObject> m_modePage;
    std::function<ManageMode()> m_modeShown;
    std::function<void(const ManageMode &)> m_setMode;
    std::function<void()> m_redrawMode;
    QPointer<FormConfirmBox> m_discard;
};
