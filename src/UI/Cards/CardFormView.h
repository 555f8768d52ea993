#pragma once

#include "Features/Cards/CardFormModel.h"
#include "UI/Form/MFFormPage.h"

#include <QList>

#include <optional>

class MFButton;
class MFCards;
class MFInput;
class MFIntInput;
class MFNotice;
class MFRadios;
class MFRemoteImages;
class MFRow;
class MFSwitchRow;
class MFTextArea;
class MFToggleRow;
class MacSpinner;
class PageLink;

// The delivery-card form: "新增卡券" for a new card or a copy, "编辑卡券" for a
// saved card. The rows follow the card's type (fixed text, batch data, an
// interface, images); a saved card's type cannot change, and its form links
// to the card's linked items and refund notification.
//
// An edit form reads the card again before it shows any field; if that
// fails it shows "加载失败" with "重试" and Save stays unavailable. Shown
// embedded beside a list (PageContext::embeddedDetail) it has no cancel
// button and stays open after saving.
class CardFormView : public MFFormPage
{
    Q_OBJECT

public:
    explicit CardFormView(std::optional<Card> card, QWidget *parent = nullptr);
    static CardFormView *copying(const Card &card, QWidget *parent = nullptr);

    CardFormModel *model() const { return m_model; }
    void setOnSaved(CardFormModel::OnSaved onSaved) { m_model->setOnSaved(std::move(onSaved)); }

    // Parts, for tests.
    MFInput *nameField() const { return m_name; }
    MFCards *typePicker() const { return m_type; }
    MFRow *typeRow() const { return m_typeRow; }
    MFIntInput *delayField() const { return m_delay; }
    MFTextArea *textField() const { return m_text; }
    MFTextArea *dataField() const { return m_data; }
    MFRow *dataRow() const { return m_dataRow; }
    MFInput *apiUrlField() const { return m_apiUrl; }
    MFRadios *apiMethodField() const { return m_apiMethod; }
    MFIntInput *apiTimeoutField() const { return m_apiTimeout; }
    MFInput *apiFieldField() const { return m_apiField; }
    MFTextArea *apiHeadersField() const { return m_apiHeaders; }
    MFTextArea *apiParamsField() const { return m_apiParams; }
    MFNotice *clearTextNote() const { return m_clearNote; }
    MFRemoteImages *imagesField() const { return m_images; }
    MFTextArea *noteField() const { return m_note; }
    MFSwitchRow *multiSpecSwitch() const;
    MFInput *specNameField() const { return m_specName; }
    MFInput *specValueField() const { return m_specValue; }
    MFSwitchRow *noLogisticsSwitch() const;
    PageLink *linkedItemsLink() const { return m_itemsLink; }
    PageLink *webhookLink() const { return m_webhookLink; }
    MFNotice *editNotice() const { return m_notice; }
    MacSpinner *loadingSpinner() const { return m_spinner; }
    QWidget *loadFailedRow() const { return m_failed; }
    MFButton *retryButton() const { return m_retry; }
    // The rows shown, by label, in order (tests).
    QStringList shownRows() const;

    QSize sizeHint() const override { return QSize(780, 700); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    CardFormView(CardFormModel *model, QWidget *parent);
    void build();
    void edit(const std::function<void(Card &)> &change);
    void render();

    CardFormModel *m_model;
    bool m_started = false;
    bool m_rendering = false;

    MacSpinner *m_spinner = nullptr;
    QWidget *m_spinnerRow = nullptr;
    QWidget *m_failed = nullptr;
    MFNotice *m_failedNotice = nullptr;
    MFButton *m_retry = nullptr;
    QList<MFRow *> m_rows;

    MFInput *m_name = nullptr;
    MFRow *m_typeRow = nullptr;
    MFCards *m_type = nullptr;
    MFIntInput *m_delay = nullptr;
    MFRow *m_textRow = nullptr;
    MFTextArea *m_text = nullptr;
    MFRow *m_dataRow = nullptr;
    MFTextArea *m_data = nullptr;
    QList<MFRow *> m_apiRows;
    MFInput *m_apiUrl = nullptr;
    MFNotice *m_clearNote = nullptr;
    MFRadios *m_apiMethod = nullptr;
    MFIntInput *m_apiTimeout = nullptr;
    MFInput *m_apiField = nullptr;
    MFTextArea *m_apiHeaders = nullptr;
    MFTextArea *m_apiParams = nullptr;
    MFRow *m_imagesRow = nullptr;
    MFRemoteImages *m_images = nullptr;
    MFRow *m_noteRow = nullptr;
    MFTextArea *m_note = nullptr;
    MFToggleRow *m_multiSpec = nullptr;
    MFRow *m_specNameRow = nullptr;
    MFInput *m_specName = nullptr;
    MFRow *m_specValueRow = nullptr;
    MFInput *m_specValue = nullptr;
    MFToggleRow *m_noLogistics = nullptr;
    MFRow *m_linksRow = nullptr;
    PageLink *m_itemsLink = nullptr;
    PageLink *m_webhookLink = nullptr;
    MFRow *m_noticeRow = nullptr;
    MFNotice *m_notice = nullptr;
};
