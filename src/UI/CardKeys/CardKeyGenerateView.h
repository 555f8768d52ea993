#pragma once

#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "UI/Form/FormPage.h"

#include <QPointer>

class CardKeyGenerateModel;
class FormButton;
class FormInput;
class FormRow;
class FormSelect;
class FormTextArea;
class Spinner;
class QLabel;

// The sheet that generates card keys: product, extra product, channel,
// duration, free renewals, prefix, count and note, then the codes with
// "复制全部". With a chat target ("发新卡密") one key is made and its code is
// sent to the buyer at once; the sheet shows whether it went out and offers
// "重新发送". The model outlives the sheet, so closing it never stops a
// generation or its send.
class CardKeyGenerateView : public FormPage
{
    Q_OBJECT

public:
    static constexpr QSize kMinimum{680, 480};
    static constexpr QSize kIdeal{720, 600};
    static constexpr int kCodeLine = 20;
    static constexpr int kCodeMaxHeight = 320;

    // Takes the model over (it deletes itself once the sheet is gone and its
    // work has ended).
    explicit CardKeyGenerateView(CardKeyGenerateModel *model, QWidget *parent = nullptr);
    ~CardKeyGenerateView() override;

    CardKeyGenerateModel *model() const { return m_model; }
    // The height of the code box for `count` codes.
    static int codeBoxHeight(int count);

    bool showsLoading() const;
    bool showsForm() const;
    bool showsResult() const;
    FormSelect *productSelect() const { return m_product; }
    FormSelect *extraSelect() const { return m_extra; }
    FormSelect *channelSelect() const { return m_channel; }
    FormSelect *durationSelect() const { return m_duration; }
    FormInput *customHoursInput() const { return m_customHours; }
    FormInput *renewalsInput() const { return m_renewals; }
    FormInput *prefixInput() const { return m_prefix; }
    FormInput *countInput() const { return m_count; }
    FormInput *noteInput() const { return m_note; }
    FormRow *countRow() const { return m_countRow; }
    FormTextArea *codeBox() const { return m_codes; }
    FormButton *copyAllButton() const { return m_copyAll; }
    FormButton *resendButton() const { return m_resend; }
    QLabel *sendLabel() const { return m_sendLabel; }

    void copyAll();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void buildForm();
    void buildResult();
    void syncForm();
    void closeSheet();

    QPointer<CardKeyGenerateModel> m_model;
    QWidget *m_loading = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_resultBox = nullptr;
    FormSelect *m_product = nullptr;
    FormSelect *m_extra = nullptr;
    FormSelect *m_channel = nullptr;
    FormSelect *m_duration = nullptr;
    FormInput *m_customHours = nullptr;
    FormInput *m_renewals = nullptr;
    FormInput *m_prefix = nullptr;
    FormInput *m_count = nullptr;
    FormInput *m_note = nullptr;
    FormRow *m_productRow = nullptr;
    FormRow *m_countRow = nullptr;
    QLabel *m_noProducts = nullptr;
    FormTextArea *m_codes = nullptr;
    FormButton *m_copyAll = nullptr;
    FormRow *m_sendRow = nullptr;
    Spinner *m_sendSpinner = nullptr;
    QLabel *m_sendIcon = nullptr;
    QLabel *m_sendLabel = nullptr;
    FormButton *m_resend = nullptr;
    bool m_formBuilt = false;
};
