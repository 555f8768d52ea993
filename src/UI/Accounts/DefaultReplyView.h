#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QList>
#include <QString>

class DefaultReplyModel;
class MFCards;
class MFInput;
class MFIntInput;
class MFNotice;
class MFRow;
class MFSingleImage;
class MFSwitchRow;
class MFTextArea;

// "默认回复": what the account answers when no keyword matches and AI reply
// is off. Pushed from the account detail page with the account's id; the
// settings load when the page is first shown, and "好" on "已保存" closes it.
class DefaultReplyView : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit DefaultReplyView(const QString &accountId, QWidget *parent = nullptr);

    DefaultReplyModel *model() const { return m_model; }
    MFSwitchRow *enabledSwitch() const { return m_enabled; }
    MFSwitchRow *onceSwitch() const { return m_once; }
    MFCards *typeCards() const { return m_type; }
    MFTextArea *contentField() const { return m_content; }
    MFSingleImage *imageField() const { return m_image; }
    MFInput *apiUrlField() const { return m_apiUrl; }
    MFIntInput *timeoutField() const { return m_timeout; }
    MFNotice *apiNotice() const { return m_notice; }
    // The rows of the fixed reply and of the address reply.
    QList<MFRow *> textRows() const { return m_textRows; }
    QList<MFRow *> apiRows() const { return m_apiRows; }

    // The server's side of an "api" reply, as the notice explains it.
    static QString apiNoticeText();

    QSize sizeHint() const override { return QSize(740, 620); }

private:
    void render() override;

    DefaultReplyModel *m_model;
    MFSwitchRow *m_enabled;
    MFSwitchRow *m_once;
    MFCards *m_type;
    MFTextArea *m_content;
    MFSingleImage *m_image;
    MFInput *m_apiUrl;
    MFIntInput *m_timeout;
    MFNotice *m_notice;
    QList<MFRow *> m_textRows;
    QList<MFRow *> m_apiRows;
};
