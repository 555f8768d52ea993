#pragma once

#include "Features/Cards/CardFormModel.h"
#include "UI/Form/FormPage.h"

#include <QList>

#include <optional>

class FormButton;
class FormCards;
class FormInput;
class FormIntInput;
class FormNotice;
class FormRadios;
class FormRemoteImages;
class FormRow;
class FormSwitchRow;
class FormTextArea;
class FormToggleRow;
class Spinner;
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
class CardFormView : public FormPage
{
    Q_OBJECT

public:
    explicit CardFormView(std::optional<Card> card, QWidget *parent = nullptr);
    static CardFormView *copying(const Card &card, QWidget *parent = nullptr);

    CardFormModel *model() const { return m_model; }
    void setOnSaved(CardFormModel::OnSaved onSaved) { m_model->setOnSaved(std::move(onSaved)); }

    // Parts, for tests.
    FormInput *nameField() const { return m_name; }
    FormCards *typePicker() const { return m_type; }
    FormRow *typeRow() const { return m_typeRow; }
    FormIntInput *delayField() const { return m_delay; }
    FormTextArea *textField() const { return m_text; }
    FormTextArea *dataField() const { return m_data; }
    FormRow *dataRow() const { return m_dataRow; }
    FormInput *apiUrlField() const { return m_apiUrl; }
    FormRadios *apiMethodField() const { return m_apiMethod; }
    FormIntInput *apiTimeoutField() const { return m_apiTimeout; }
    FormInput *apiFieldField() const { return m_apiField; }
    FormTextArea *apiHeadersField() const { return m_apiHeaders; }
    FormTextArea *apiParamsField() const { return m_apiParams; }
    FormNotice *clearTextNote() const { return m_clearNote; }
    FormRemoteImages *imagesField() const { return m_images; }
    FormTextArea *noteField() const { return m_note; }
    FormSwitchRow *multiSpecSwitch() const;
    FormInput *specNameField() const { return m_specName; }
    FormInput *specValueField() const { return m_specValue; }
    FormSwitchRow *noLogisticsSwitch() const;
    PageLink *linkedItemsLink() const { return m_itemsLink; }
    PageLink *webhookLink() const { return m_webhookLink; }
    FormNotice *editNotice() const { return m_notice; }
    Spinner *loadingSpinner() const { return m_spinner; }
    QWidget *loadFailedRow() const { return m_failed; }
    FormButton *retryButton() const { return m_retry; }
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

    Spinner *m_spinner = nullptr;
    QWidget *m_spinnerRow = nullptr;
    QWidget *m_failed = nullptr;
    FormNotice *m_failedNotice = nullptr;
    FormButton *m_retry = nullptr;
    QList<FormRow *> m_rows;

    FormInput *m_name = nullptr;
    FormRow *m_typeRow = nullptr;
    FormCards *m_type = nullptr;
    FormIntInput *m_delay = nullptr;
    FormRow *m_textRow = nullptr;
    FormTextArea *m_text = nullptr;
    FormRow *m_dataRow = nullptr;
    FormTextArea *m_data = nullptr;
    QList<FormRow *> m_apiRows;
    FormInput *m_apiUrl = nullptr;
    FormNotice *m_clearNote = nullptr;
    FormRadios *m_apiMethod = nullptr;
    FormIntInput *m_apiTimeout = nullptr;
    FormInput *m_apiField = nullptr;
    FormTextArea *m_apiHeaders = nullptr;
    FormTextArea *m_apiParams = nullptr;
    FormRow *m_imagesRow = nullptr;
    FormRemoteImages *m_images = nullptr;
    FormRow *m_noteRow = nullptr;
    FormTextArea *m_note = nullptr;
    FormToggleRow *m_multiSpec = nullptr;
    FormRow *m_specNameRow = nullptr;
    FormInput *m_specName = nullptr;
    FormRow *m_specValueRow = nullptr;
    FormInput *m_specValue = nullptr;
    FormToggleRow *m_noLogistics = nullptr;
    FormRow *m_linksRow = nullptr;
    PageLink *m_itemsLink = nullptr;
    PageLink *m_webhookLink = nullptr;
    FormRow *m_noticeRow = nullptr;
    FormNotice *m_notice = nullptr;
};
