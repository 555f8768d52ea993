#pragma once

#include "Core/CancelToken.h"
#include "Core/ResultAlert.h"
#include "Models/Account.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// The state and editing logic of one seller account's detail page: the
// page's own copy of the account, the remark draft, the drafts of the twelve
// on/off switches (stored together by Save, one request after the other),
// the three reply numbers (each stored at once from its dialog) and the
// re-read of the account after every save.
//
// Saves are counted while they run: the page is `busy` while any save is
// under way, so a number stored during a Save cannot re-enable Save while
// that Save still sends.
class AccountDetailModel : public QObject
{
    Q_OBJECT

public:
    // One on/off switch: its draft key, row texts, the account field it
    // mirrors, and where it is stored.
    struct FlagSpec
    {
        enum class Route { Generic, Enabled, AIReply };
        QString key;
        QString label;
        QString hint; // empty: none
        bool Account::*field = nullptr;
        Route route = Route::Generic;
        QString segment; // path segment after the account id (Generic)
        QString bodyKey;
    };

    // One number setting, built from the account each time rows are built.
    struct NumberEdit
    {
        QUuid id;
        QString label; // the row's label
        QString title; // the dialog's title
        QString unit;
        QString zeroText; // shown for 0
        qint64 lower = 0;
        qint64 upper = 0;
        QString path;
        QString key;
        qint64 current = 0;
        QString hint;
    };

    AccountDetailModel(const Account &account, QObject *parent = nullptr);

    // The twelve switches in table order; the first two belong to the
    // "基础信息" tab, the rest to "功能开关".
    static const QList<FlagSpec> &flagSpecs();
    static const FlagSpec *flagSpec(const QString &key);
    QList<NumberEdit> numberEdits() const;

    const Account &account() const { return m_account; }
    // The display name: the remark, or the id when the remark is empty.
    static QString displayName(const Account &account);
    QString displayName() const { return displayName(m_account); }

    QString remarkDraft() const { return m_remarkDraft; }
    void setRemarkDraft(const QString &text);

    // The draft of a switch when one exists, else the stored value.
    bool draft(const QString &key) const;
    // Stores a draft, also when it equals the stored value.
    void setDraft(const QString &key, bool on);
    const QHash<QString, bool> &drafts() const { return m_drafts; }

    // The remark or some switch differs from what is stored.
    bool dirty() const;
    bool busy() const { return m_inFlight > 0; }
    bool canSave() const { return dirty() && !busy(); }

    // The outcome on screen, if any; the page clears it when dismissed.
    std::optional<ResultAlert> alert() const { return m_alert; }
    void clearAlert();

    // The number dialog: `beginNumberEdit` opens it for one setting with its
    // stored value as text; it is closed (however) with `endNumberEdit`.
    std::optional<NumberEdit> numberEdit() const { return m_numberEdit; }
    QString numberText() const { return m_numberText; }
    void setNumberText(const QString &text) { m_numberText = text; }
    void beginNumberEdit(const NumberEdit &edit);
    void endNumberEdit();
    // The row text of a number: the zero text for 0, else "n unit".
    static QString numberValueText(const NumberEdit &edit);
    // The dialog's message: the hint, then the range and unit.
    static QString numberMessage(const NumberEdit &edit);

    // A decimal integer: spaces and tabs around it are ignored, then an
    // optional sign and one or more ASCII digits, nothing else, fitting in
    // 64 bits. Anything else is none.
    static std::optional<qint64> parseNumber(const QString &text);

    // Reads the account back; on success replaces the copy and emits
    // `accountRead` (every time, changed or not). A failure, or no such
    // account, is silent and changes nothing. Never throws.
    QCoro::Task<void> refresh();
    // The header's Save: the remark (when changed), then every changed
    // switch in table order, one at a time; stops at the first failure
    // ("保存失败", drafts kept), else clears the drafts ("已保存"). Both end
    // with a refresh. Never throws.
    QCoro::Task<void> saveAll();
    // Stores the number typed for `edit` ("数值无效" when it is not an integer
    // in range; nothing sent then). Never throws.
    QCoro::Task<void> saveNumber(NumberEdit edit, QString text);

Q_SIGNALS:
    void changed();
    // Every account `refresh` read back (the page's change callback).
    void accountRead(const Account &account);
    void alertChanged();

private:
    void setAccount(const Account &account);
    void setAlert(const QString &title, const QString &message);
    void beginSave();
    void endSave();

    Account m_account;
    QString m_remarkDraft;
    QHash<QString, bool> m_drafts;
    int m_inFlight = 0;
    std::optional<ResultAlert> m_alert;
    std::optional<NumberEdit> m_numberEdit;
    QString m_numberText;
    CancelToken m_cancel;
};
