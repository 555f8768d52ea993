/*
 * Builds the card-key configuration sheet over a CardKeyConfigModel that it creates as its own
 * child. The domain and key fields write into the model on each text change, and each model change
 * re-renders the sheet. render derives several things from the model: whether save and test are
 * available, the insecure warning, the test result line and the clear row. Save and clear both run
 * onSaved and then close the sheet through the page context.
 */
#include "UI/CardKeys/CardKeyConfigSheet.h"

#include "Features/CardKeys/CardKeyConfigModel.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormText.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageContext.h"
#include "UI/Form/FormConfirmBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CardKeyConfigSheet::CardKeyConfigSheet(std::function<void()> onSaved, QWidget *parent)
    : FormPage(u"卡密系统配置"_s, parent)
    , m_onSaved(std::move(onSaved))
    , m_model(new CardKeyConfigModel(this))
{
    setObjectName(u"CardKeyConfigSheet"_s);
    setFixedSize(kSize);
    setSaveTitle(u"保存"_s);
    setCancelTitle(u"取消"_s);
    setOnCancel([this] { close(); });
    setOnSave([this] { save(); });

    // 接口域名
    auto *domainBox = new QWidget(this);
    auto *domainColumn = new QVBoxLayout(domainBox);
    domainColumn->setContentsMargins(0, 0, 0, 0);
    domainColumn->setSpacing(6);
    m_domain = new FormInput(u"keys.example.com"_s, m_model->domain(), std::nullopt, {}, 480, Qt::AlignLeft, domainBox);
    m_domain->setObjectName(u"cardKeyDomain"_s);
    domainColumn->addWidget(m_domain);
    // The warning is always orange; render decides whether it shows, from sendsKeyInClear.
    m_warning = new FormText(u"这个地址用 http:// 明文连接，通讯 Key 会不加密地经过网络，建议改用 https://。"_s, 12,
                           [](const QPalette &) { return NamedColor::orange(); }, domainBox);
    m_warning->setObjectName(u"cardKeyInsecureWarning"_s);
    m_warning->setWrap(true);
    m_warning->setMaximumWidth(480);
    domainColumn->addWidget(m_warning);
    addRow(new FormRow(u"接口域名"_s, true, u"不用写 /api；没写 https:// 会自动补上"_s, domainBox, this));

    // 通讯 Key
    m_key = new FormSecureInput(u"粘贴通讯 Key"_s, m_model->key(), 480, this);
    m_key->setObjectName(u"cardKeySecret"_s);
    addRow(new FormRow(u"通讯 Key"_s, true,
                     u"就是卡密系统配置文件里的 external_api_key。只加密保存在这台电脑上，不会上传到自动化服务器。"_s,
                     m_key, this));

    // 连接测试
    auto *testBox = new QWidget(this);
    auto *testColumn = new QVBoxLayout(testBox);
    testColumn->setContentsMargins(0, 0, 0, 0);
    testColumn->setSpacing(8);
    m_test = new FormButton(u"测试连接"_s, FormButton::Look::Plain, [this] { m_model->test(); }, testBox);
    m_test->setObjectName(u"cardKeyTest"_s);
    testColumn->addWidget(m_test, 0, Qt::AlignLeft);
    m_messageLine = new QWidget(testBox);
    auto *messageRow = new QHBoxLayout(m_messageLine);
    messageRow->setContentsMargins(0, 0, 0, 0);
    messageRow->setSpacing(6);
    m_messageIcon = new QLabel(m_messageLine);
    m_messageIcon->setFixedSize(16, 16);
    messageRow->addWidget(m_messageIcon, 0, Qt::AlignTop);
    // The text color comes from this callback reading isOk. render repaints the message after
    // every change, so the color follows the latest result.
    m_message = new FormText(QString(), 12.5, [this](const QPalette &) {
        return m_model->isOk() ? NamedColor::green() : NamedColor::red();
    }, m_messageLine);
    m_message->setObjectName(u"cardKeyTestMessage"_s);
    m_message->setWrap(true);
    m_message->setMaximumWidth(460);
    messageRow->addWidget(m_message, 1);
    testColumn->addWidget(m_messageLine);
    addRow(new FormRow(u"连接测试"_s, testBox, this));

    // 清除
    m_clear = new FormButton(u"清除配置"_s, FormButton::Look::Danger, [this] { confirmClear(); }, this);
    m_clear->setObjectName(u"cardKeyClear"_s);
    m_clearRow = new FormRow(u"清除"_s, m_clear, this);
    addRow(m_clearRow);

    connect(m_domain, &FormInput::textChanged, m_model, &CardKeyConfigModel::setDomain);
    connect(m_key, &FormSecureInput::textChanged, m_model, &CardKeyConfigModel::setKey);
    connect(m_model, &CardKeyConfigModel::changed, this, &CardKeyConfigSheet::render);
    render();
}

void CardKeyConfigSheet::render()
{
    // Save is disabled whenever canSubmit is false; save() checks this again because it can also
    // be called directly.
    setSaveDisabled(!m_model->canSubmit());
    m_warning->setVisible(m_model->sendsKeyInClear());
    m_test->setText(m_model->isTesting() ? u"测试中…"_s : u"测试连接"_s);
    const bool testable = !m_model->isTesting() && m_model->canSubmit();
    // Disabling the focused button would pass the focus on to the next
    // control as if by Tab; the page keeps it until the test ends.
    if (!testable && m_test->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_test->setEnabled(testable);
    // When the button becomes usable again and the page still holds the focus that was parked
    // there, the focus returns to the button.
    if (testable && hasFocus())
        m_test->setFocus(Qt::OtherFocusReason);
    const bool hasMessage = m_model->message().has_value();
    // Without a message, the whole icon-and-text line is hidden. With a message, the icon follows
    // isOk: a green check for success, a red triangle otherwise.
    m_messageLine->setVisible(hasMessage);
    if (hasMessage) {
        m_message->setText(*m_model->message());
        const bool ok = m_model->isOk();
        m_messageIcon->setPixmap(Icons::pixmap(ok ? u"checkmark.circle.fill"_s : u"exclamationmark.triangle.fill"_s, 14,
                                               ok ? NamedColor::green() : NamedColor::red(), devicePixelRatioF()));
        m_message->update();
    }
    m_clearRow->setVisible(m_model->isStored());
}

QString CardKeyConfigSheet::messageText() const
{
    // isVisibleTo(this) judges visibility relative to the sheet, so the text is reported even
    // while the sheet itself is not shown, and it is empty while the line is hidden.
    return m_messageLine->isVisibleTo(this) ? m_message->text() : QString();
}

bool CardKeyConfigSheet::showsInsecureWarning() const
{
    return m_warning->isVisibleTo(this);
}

// Closes through the page context's close action; if the context provides none, nothing happens.
void CardKeyConfigSheet::close()
{
    if (const PageContext::Action closeSheet = PageContext::pageClose(this))
        closeSheet();
}

void CardKeyConfigSheet::save()
{
    // Nothing is stored or closed when the values cannot be submitted. Otherwise the model saves,
    // onSaved runs, and then the sheet closes, in that order.
    if (!m_model->canSubmit())
        return;
    m_model->save();
    if (m_onSaved)
        m_onSaved();
    close();
}

FormConfirmBox *CardKeyConfigSheet::confirmClear()
{
    // Clearing runs only after confirmation; it then calls onSaved as a save does and closes the
    // sheet. The returned box lets callers reach the dialog.
    return ConfirmDialog::present(this, u"清除卡密系统配置？"_s, u"清除后卡密页面会回到未连接状态，可以随时重新配置。"_s,
                                  u"清除"_s, [this] {
                                      m_model->clear();
                                      if (m_onSaved)
                                          m_onSaved();
                                      close();
                                  });
}
