#pragma once

#include "UI/Form/FormPage.h"

#include <QList>
#include <QPointer>

class AccountLoadFailedRow;
class AccountSettingsPageModel;
class QMessageBox;

// The base of every settings or edit page that loads a record from the
// server and saves it back. Build a new page like this:
//
//   1. The view model derives from AccountSettingsPageModel (Core): it
//      overrides load() (beginLoad() + finishLoad()) unless its caller seeds
//      it, and save() (beginSave() + finishSave()); it raises every outcome
//      as a ResultAlert.
//   2. The page derives from SettingsFormPage, creates its model, and in its
//      constructor calls attach(model) FIRST (it adds the failed-load row as
//      the first row), then adds its rows, hands the fields that edit the
//      record to addFields(), and ends with refresh().
//   3. The page overrides render() to copy the model's values into its
//      fields; the base calls it on every changed() of the model.
//
// What the base then does, the same on every page:
//  - loads on first show (a model that starts loaded is not loaded again);
//  - while the last load failed, shows "加载失败：…" with "重试" as the first
//    row; "重试" loads again;
//  - enables the fields and Save only once a load succeeded, so defaults are
//    never saved over the server's data;
//  - Save calls the model's save(); the save button spins while it runs;
//  - presents each alert the model raises (one at a time; a newer one
//    replaces the older) and clears it when dismissed; with
//    Options::closeOnSaved, "好" on a Saved outcome goes back as the back
//    button does.
class SettingsFormPage : public FormPage
{
    Q_OBJECT

public:
    struct Options
    {
        // "好" on the Saved alert closes the page (pops it or closes its sheet).
        bool closeOnSaved = false;
    };

    AccountSettingsPageModel *pageModel() const { return m_model; }
    // Null for a page whose model starts loaded.
    AccountLoadFailedRow *loadFailedRow() const { return m_failed; }
    // The alert on screen, if any.
    QMessageBox *alertBox() const;

protected:
    explicit SettingsFormPage(const QString &title, QWidget *parent = nullptr);

    // Binds the page to its model; call once, before the page adds its rows.
    void attach(AccountSettingsPageModel *model, Options options);
    void attach(AccountSettingsPageModel *model) { attach(model, Options()); }
    // Fields enabled only while the model is loaded.
    void addFields(const QList<QWidget *> &fields);

    // Shows the model's values and state: render(), then the failed row, the
    // fields' enabled state and the save button.
    void refresh();
    // Copies the model's values into the page's fields.
    virtual void render() {}
    // Whether work of the page itself keeps "保存" off for now (another
    // request is writing the same record); the form's state aside.
    virtual bool saveBlocked() const { return false; }

    void showEvent(QShowEvent *event) override;

private:
    void presentAlert();

    AccountSettingsPageModel *m_model = nullptr;
    Options m_options;
    AccountLoadFailedRow *m_failed = nullptr;
    QList<QPointer<QWidget>> m_fields;
    QPointer<QMessageBox> m_alertBox;
    bool m_started = false;
};
