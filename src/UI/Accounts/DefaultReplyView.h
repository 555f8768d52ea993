#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QList>
#include <QString>

class DefaultReplyModel;
class FormCards;
class FormInput;
class FormIntInput;
class FormNotice;
class FormRow;
class FormSingleImage;
class FormSwitchRow;
class FormTextArea;

// "默认回复": what the account answers when no keyword matches and AI reply
// is off. Pushed from the account detail page with the account's id; the
// settings load when the page is first shown, and "好" on "已保存" closes it.
class DefaultReplyView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit DefaultReplyView(const QString &accountId, QWidget *parent = nullptr);

    DefaultReplyModel *model() const { return m_model; }
    FormSwitchRow *enabledSwitch() const { return m_enabled; }
    FormSwitchRow *onceSwitch() const { return m_once; }
    FormCards *typeCards() const { return m_type; }
    FormTextArea *contentField() const { return m_content; }
    FormSingleImage *imageField() const { return m_image; }
    FormInput *apiUrlField() const { return m_apiUrl; }
    FormIntInput *timeoutField() const { return m_timeout; }
    FormNotice *apiNotice() const { return m_notice; }
    // The rows of the fixed reply and of the address reply.
    QList<FormRow *> textRows() const { return m_textRows; }
    QList<FormRow *> apiRows() const { return m_apiRows; }

    // The server's side of an "api" reply, as the notice explains it.
    static QString apiNoticeText();

    QSize sizeHint() const override { return QSize(740, 620); }

private:
    void render() override;

    DefaultReplyModel *m_model;
    FormSwitchRow *m_enabled;
    FormSwitchRow *m_once;
    FormCards *m_type;
    FormTextArea *m_content;
    FormSingleImage *m_image;
    FormInput *m_apiUrl;
    FormIntInput *m_timeout;
    FormNotice *m_notice;
    QList<FormRow *> m_textRows;
    QList<FormRow *> m_apiRows;
};
