#pragma once

#include "Core/CancelToken.h"
#include "Core/Services/AuthServices.h"
#include "UI/SignIn/CaptchaSheet.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AuthStore;
class FormCheckbox;
class LoginButton;
class LoginField;
class QAbstractButton;
class QLabel;

// The server sign-in screen: the brand panel on the left, the form on the
// right (server address, user name, password, "记住密码", the error line, the
// login button and the version). When the server asks for a captcha the
// captcha sheet opens; its result is validated and the login follows. A
// successful login stores the session in the session store, and the main
// window then replaces this screen by the root view.
class LoginView : public QWidget
{
    Q_OBJECT

public:
    enum class Field { server, user, password };
    static constexpr int kFormWidth = 470;

    explicit LoginView(AuthStore *auth, QWidget *parent = nullptr);
    ~LoginView() override;

    bool canSubmit() const;
    bool loading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }

    // The login: asks whether a captcha is needed, opens it, or logs in.
    QCoro::Task<void> start();
    // Validates a solved captcha (when given) and logs in.
    QCoro::Task<void> finish(std::optional<GeetestResult> result);

    LoginField *field(Field field) const;
    FormCheckbox *rememberBox() const { return m_remember; }
    LoginButton *loginButton() const { return m_login; }
    // "取消", shown while the sign-in waits for the server: it stops the
    // requests under way and leaves the form as it was, without an error.
    QAbstractButton *cancelButton() const { return m_cancelButton; }
    void cancel();
    QLabel *errorLabel() const { return m_errorText; }
    QWidget *errorLine() const { return m_errorLine; }
    QLabel *versionLabel() const { return m_version; }
    CaptchaSheet *captchaSheet() const { return m_sheet; }

    // Where the captcha sheet loads the provider's script from (tests point
    // it at a local stand-in).
    void setCaptchaScriptBase(const QUrl &base) { m_scriptBase = base; }

Q_SIGNALS:
    // Loading, the error line or the captcha sheet changed.
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildForm();
    void setLoading(bool loading);
    void setError(std::optional<QString> error, const QString &detail = {});
    void refreshSubmit();
    void applyColors();
    void submit();
    void openCaptcha(const GeetestParams &params);

    QPointer<AuthStore> m_auth;
    LoginField *m_server = nullptr;
    LoginField *m_user = nullptr;
    LoginField *m_password = nullptr;
    FormCheckbox *m_remember = nullptr;
    QWidget *m_errorLine = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_errorText = nullptr;
    LoginButton *m_login = nullptr;
    QAbstractButton *m_cancelButton = nullptr;
    CancelToken m_cancel;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_version = nullptr;
    QPointer<CaptchaSheet> m_sheet;
    QUrl m_scriptBase;
    bool m_loading = false;
    std::optional<QString> m_error;
};
