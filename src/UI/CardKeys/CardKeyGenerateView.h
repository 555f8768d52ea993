#pragma once

#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "UI/Form/MFFormPage.h"

#include <QPointer>

class CardKeyGenerateModel;
class MFButton;
class MFInput;
class MFRow;
class MFSelect;
class MFTextArea;
class MacSpinner;
class QLabel;

// The sheet that generates card keys: product, extra product, channel,
// duration, free renewals, prefix, count and note, then the codes with
// "复制全部". With a chat target ("发新卡密") one key is made and its code is
// sent to the buyer at once; the sheet shows whether it went out and offers
// "重新发送". The model outlives the sheet, so closing it never stops a
// generation or its send.
class CardKeyGenerateView : public MFFormPage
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
    MFSelect *productSelect() const { return m_product; }
    MFSelect *extraSelect() const { return m_extra; }
    MFSelect *channelSelect() const { return m_channel; }
    MFSelect *durationSelect() const { return m_duration; }
    MFInput *customHoursInput() const { return m_customHours; }
    MFInput *renewalsInput() const { return m_renewals; }
    MFInput *prefixInput() const { return m_prefix; }
    MFInput *countInput() const { return m_count; }
    MFInput *noteInput() const { return m_note; }
    MFRow *countRow() const { return m_countRow; }
    MFTextArea *codeBox() const { return m_codes; }
    MFButton *copyAllButton() const { return m_copyAll; }
    MFButton *resendButton() const { return m_resend; }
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
    MFSelect *m_product = nullptr;
    MFSelect *m_extra = nullptr;
    MFSelect *m_channel = nullptr;
    MFSelect *m_duration = nullptr;
    MFInput *m_customHours = nullptr;
    MFInput *m_renewals = nullptr;
    MFInput *m_prefix = nullptr;
    MFInput *m_count = nullptr;
    MFInput *m_note = nullptr;
    MFRow *m_productRow = nullptr;
    MFRow *m_countRow = nullptr;
    QLabel *m_noProducts = nullptr;
    MFTextArea *m_codes = nullptr;
    MFButton *m_copyAll = nullptr;
    MFRow *m_sendRow = nullptr;
    MacSpinner *m_sendSpinner = nullptr;
    QLabel *m_sendIcon = nullptr;
    QLabel *m_sendLabel = nullptr;
    MFButton *m_resend = nullptr;
    bool m_formBuilt = false;
};
