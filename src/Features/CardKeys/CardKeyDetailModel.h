#pragma once

#include "Core/ResultAlert.h"
#include "Features/CardKeys/CardProductPickMode.h"
#include "Models/CardKey.h"
#include "Models/CardKeyOptions.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

class CardFormEditModel;

// The state of one card key's detail pane: the key as shown, the updates
// sent from it (renew, permanent, freeze, unfreeze, delete, note, channel,
// products), the VPN kick and refresh, the buyer's form and the channels.
// Every finished change is announced through AppEvents: "cardKeyChanged"
// with the stored key, "cardKeyRemoved" with the code after a delete.
//
// `busy` holds while any update or kick is in flight (they are counted, so
// the first to finish does not clear it while another still runs). A form
// read that was sent before an update finished is dropped: it would put the
// key's older state back on screen.
class CardKeyDetailModel : public QObject
{
    Q_OBJECT

public:
    enum class Confirm { freeze, unfreeze, permanent, deletion };

    explicit CardKeyDetailModel(const CardKey &card, QObject *parent = nullptr);
    ~CardKeyDetailModel() override;

    const CardKey &card() const { return m_card; }
    bool busy() const { return m_inFlight > 0; }
    const std::optional<ResultAlert> &alert() const { return m_alert; }
    void clearAlert();
    bool loadingForm() const { return m_loadingForm; }
    const QList<CardKeyChannel> &channels() const { return m_channels; }

    // The note editor: follows the key's note whenever it changes.
    const QString &noteDraft() const { return m_noteDraft; }
    void setNoteDraft(const QString &text);
    // The draft differs from the stored note, character for character.
    bool canSaveNote() const;
    // Sends the draft without surrounding blanks and line breaks.
    QCoro::Task<void> saveNote();

    // The pane was shown: the draft takes the note, the form is read again
    // and the channels are loaded when none are known (both in the background).
    void start();

    // One update of the key: the action and its extra members beside the code.
    QCoro::Task<void> run(QString action, QJsonObject extra = {});
    QCoro::Task<void> kick();
    // Copies the fresh VPN figures onto the key shown; silent on failure.
    QCoro::Task<void> refreshVPN();
    // Reads the key again for its buyer form; silent on failure.
    QCoro::Task<void> loadForm();
    QCoro::Task<void> loadChannels();

    // The action of a confirmation dialog, and its texts.
    static QString action(Confirm confirm);
    QCoro::Task<void> confirmed(Confirm confirm);
    QCoro::Task<void> renew(int hours);
    // The custom renewal as typed: a valid number renews, anything else sets
    // the alert "数值无效". Returns whether an update was sent.
    bool renewCustom(const QString &typed);

    // The channel menu: choosing the current channel does nothing (false);
    // another one waits for confirmation.
    bool chooseChannel(const CardKeyChannel &channel);
    const std::optional<CardKeyChannel> &pendingChannel() const { return m_pendingChannel; }
    void clearPendingChannel();
    QCoro::Task<void> confirmChannel();
    // Sends the "channel" update for a channel id.
    QCoro::Task<void> switchChannel(QString channelId);
    // Whether the menu can open at all.
    bool channelMenuEnabled() const { return !busy() && !m_channels.isEmpty(); }
    // The extra product's button is off while the buyer still has to choose.
    bool extraProductEnabled() const { return !m_card.productPending; }

    // What the product picker handed over.
    QCoro::Task<void> picked(CardProductPickMode mode, QString productId);

    // The buyer form editor of this key; it lives as long as this model, so
    // its save finishes even after its sheet closed. One at a time.
    CardFormEditModel *editForm();
    // A saved form: the key is stored, then announced.
    void applySavedForm(const CardKey &card);

    // A whole key from elsewhere (tests, a new selection of the same code).
    void setCard(const CardKey &card);

Q_SIGNALS:
    void changed();
    void alertChanged();
    // The key was deleted: a pushed or presented pane closes.
    void dismissed();

private:
    void beginCall();
    void endCall();
    void setAlert(const ResultAlert &alert);
    void storeCard(const CardKey &card);

    CardKey m_card;
    int m_inFlight = 0;
    // Raised whenever an update or a form save stored a new key.
    quint64 m_updates = 0;
    std::optional<ResultAlert> m_alert;
    bool m_loadingForm = false;
    int m_formLoads = 0;
    QList<CardKeyChannel> m_channels;
    QString m_noteDraft;
    std::optional<CardKeyChannel> m_pendingChannel;
    QPointer<CardFormEditModel> m_formEditor;
};
