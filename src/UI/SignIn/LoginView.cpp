/*
 * Hosts the sign-in form next to the brand panel and runs a login as coroutines. Field edits call
 * refreshSubmit, which enables the button only when canSubmit holds; Return or a click calls
 * submit, which runs start. start asks whether a captcha is needed, then either calls finish
 * directly or registers the captcha and opens a CaptchaSheet whose solved signal calls finish.
 * Each attempt holds a CancelToken that cancel aborts, and each coroutine checks a QPointer to
 * itself after every await, because the view can be destroyed or cancelled while a request waits.
 */
#include "UI/SignIn/LoginView.h"

#include "Core/APIError.h"
#include "Core/AppInfo.h"
#include "Core/AuthStore.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/SignIn/GeetestView.h"
#include "UI/SignIn/CaptchaSheet.h"
#include "UI/SignIn/LoginBrandPanel.h"
#include "UI/SignIn/LoginButton.h"
#include "UI/SignIn/LoginField.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kFormSideInset = 48;
constexpr int kTopBottomInset = 36;
} // namespace

// The captcha script base starts at the default and can be changed with setCaptchaScriptBase
// before a sheet opens.
LoginView::LoginView(AuthStore *auth, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_scriptBase(GeetestView::defaultScriptBase())
{
    setObjectName(QStringLiteral("LoginView"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Stretch 1 gives all spare width to the brand panel; the form keeps its fixed width.
    row->addWidget(new LoginBrandPanel(this), 1);
    row->addWidget(buildForm());
    // Runs after buildForm, since it tints labels that buildForm creates; refreshSubmit then sets
    // the button's first enabled state.
    applyColors();
    refreshSubmit();
}

LoginView::~LoginView()
{
    // If the sheet has already closed and deleted itself, the QPointer is null and the delete does
    // nothing.
    delete m_sheet.data();
}

QWidget *LoginView::buildForm()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("LoginForm"));
    panel->setFixedWidth(kFormWidth);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(kFormSideInset, kTopBottomInset, kFormSideInset, kTopBottomInset);
    column->setSpacing(0);
    // Equal stretches above the title and below the cancel button keep the form centred
    // vertically.
    column->addStretch(1);

    m_title = new QLabel(QStringLiteral("欢迎回来"), panel);
    m_title->setFont(Appearance::font(28, QFont::Bold));
    column->addWidget(m_title);
    column->addSpacing(6);
    m_subtitle = new QLabel(QStringLiteral("登录你的Velmora账号"), panel);
    m_subtitle->setFont(Appearance::font(14));
    column->addWidget(m_subtitle);
    column->addSpacing(30);

    m_server = new LoginField(QStringLiteral("server.rack"), QStringLiteral("服务器地址，如 https://你的域名"), false,
                                 panel);
    m_user = new LoginField(QStringLiteral("person"), QStringLiteral("用户名"), false, panel);
    m_password = new LoginField(QStringLiteral("lock"), QStringLiteral("密码"), true, panel);
    column->addWidget(m_server);
    column->addSpacing(14);
    column->addWidget(m_user);
    column->addSpacing(14);
    column->addWidget(m_password);
    column->addSpacing(16);

    // Without a store the box starts checked.
    m_remember = new FormCheckbox(QStringLiteral("记住密码"), m_auth ? m_auth->rememberPassword() : true, panel);
    m_remember->setFont(Appearance::font(13));
    auto *rememberRow = new QHBoxLayout;
    rememberRow->addWidget(m_remember);
    rememberRow->addStretch(1);
    column->addLayout(rememberRow);

    m_errorLine = new QWidget(panel);
    auto *errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(0, 12, 0, 0);
    errorRow->setSpacing(6);
    m_errorIcon = new QLabel(m_errorLine);
    m_errorIcon->setAlignment(Qt::AlignTop);
    errorRow->addWidget(m_errorIcon, 0, Qt::AlignTop);
    m_errorText = new QLabel(m_errorLine);
    m_errorText->setObjectName(QStringLiteral("loginError"));
    PlainText::setPlain(m_errorText); // often the server's own message
    m_errorText->setWordWrap(true);
    m_errorText->setFont(Appearance::font(13));
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorRow->addWidget(m_errorText, 1);
    m_errorLine->hide();
    column->addWidget(m_errorLine);
    column->addSpacing(22);

    m_login = new LoginButton(panel);
    column->addWidget(m_login);
    column->addSpacing(10);
    auto *cancel = new QPushButton(QStringLiteral("取消"), panel);
    cancel->setObjectName(QStringLiteral("loginCancel"));
    cancel->setFont(Appearance::font(13));
    cancel->setCursor(Qt::PointingHandCursor);
    QSizePolicy keep = cancel->sizePolicy();
    keep.setRetainSizeWhenHidden(true); // the form does not jump when it shows
    cancel->setSizePolicy(keep);
    cancel->hide();
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    m_cancelButton = cancel;
    connect(cancel, &QAbstractButton::clicked, this, &LoginView::cancel);
    column->addStretch(1);

    m_version = new QLabel(QStringLiteral("v") + AppInfo::shortVersion(), panel);
    m_version->setAlignment(Qt::AlignHCenter);
    m_version->setFont(Appearance::font(11.5));
    column->addWidget(m_version);

    // Tab order follows the form from top to bottom.
    setTabOrder(m_server->edit(), m_user->edit());
    setTabOrder(m_user->edit(), m_password->edit());
    setTabOrder(m_password->edit(), m_remember);
    setTabOrder(m_remember, m_login);

    if (m_auth)
        m_server->setText(m_auth->serverURL());
    // Every edit of the address is stored at once.
    connect(m_server->edit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_auth)
            m_auth->setServerURL(text);
        refreshSubmit();
    });
    connect(m_user->edit(), &QLineEdit::textChanged, this, &LoginView::refreshSubmit);
    connect(m_password->edit(), &QLineEdit::textChanged, this, &LoginView::refreshSubmit);
    // Return moves from server to user to password, and from the password it submits.
    connect(m_server->edit(), &QLineEdit::returnPressed, this, [this] { m_user->edit()->setFocus(Qt::TabFocusReason); });
    connect(m_user->edit(), &QLineEdit::returnPressed, this,
            [this] { m_password->edit()->setFocus(Qt::TabFocusReason); });
    connect(m_password->edit(), &QLineEdit::returnPressed, this, &LoginView::submit);
    connect(m_login, &QAbstractButton::clicked, this, &LoginView::submit);
    // Unchecking also drops any saved credentials at once, not only at the next login.
    connect(m_remember, &QAbstractButton::toggled, this, [this](bool on) {
        if (!m_auth)
            return;
        m_auth->setRememberPassword(on);
        if (!on)
            m_auth->clearSavedCredentials();
    });
    return panel;
}

LoginField *LoginView::field(Field which) const
{
    switch (which) {
    case Field::server:
        return m_server;
    case Field::user:
        return m_user;
    case Field::password:
        return m_password;
    }
    // Reached only for a value outside the enum's three names.
    return nullptr;
}

// A missing store, a store with no server address, an empty name or password, or a login under way
// each make this false.
bool LoginView::canSubmit() const
{
    // Blanks count as filled: the server decides what a name may be.
    return !m_loading && !m_user->text().isEmpty() && !m_password->text().isEmpty() && m_auth
           && !m_auth->serverURL().isEmpty();
}

void LoginView::refreshSubmit()
{
    m_login->setEnabled(canSubmit());
}

void LoginView::setLoading(bool loading)
{
    // Only real changes go on, so stateChanged is not emitted twice for one state.
    if (m_loading == loading)
        return;
    m_loading = loading;
    m_login->setBusy(loading);
    m_cancelButton->setVisible(loading);
    refreshSubmit();
    Q_EMIT stateChanged();
}

void LoginView::setError(std::optional<QString> error, const QString &detail)
{
    m_error = std::move(error);
    m_errorText->setText(m_error.value_or(QString()));
    // Qt's own words for a failed connection, for whoever wants them.
    m_errorText->setToolTip(PlainText::toolTip(detail));
    // The line shows whenever a message is set, even an empty one; only nullopt hides it.
    m_errorLine->setVisible(m_error.has_value());
    Q_EMIT stateChanged();
}

void LoginView::cancel()
{
    if (!m_loading)
        return;
    // Awaiting coroutines see the cancelled token and return without setting an error or touching
    // loading, so this method resets loading itself.
    m_cancel.cancel();
    setLoading(false);
}

void LoginView::submit()
{
    if (!canSubmit())
        return;
    start();
}

void LoginView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Seed what is remembered; a field that already holds text keeps it.
    if (m_user->text().isEmpty())
        m_user->setText(AuthStore::savedUsername().value_or(QString()));
    if (m_password->text().isEmpty())
        m_password->setText(AuthStore::savedPassword().value_or(QString()));
    // Focus goes to the address when it is empty, else to an empty password, else nowhere.
    if (m_auth && m_auth->serverURL().isEmpty())
        m_server->edit()->setFocus(Qt::OtherFocusReason);
    else if (m_password->text().isEmpty())
        m_password->edit()->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focused = focusWidget())
        focused->clearFocus();
    refreshSubmit();
}

QCoro::Task<void> LoginView::start()
{
    // Checked after each await: if the view was deleted meanwhile, the coroutine must not touch
    // its members.
    QPointer<LoginView> self(this);
    setError(std::nullopt);
    setLoading(true);
    // One token for this attempt: "取消" aborts whichever request waits.
    m_cancel = CancelToken::make();
    const CancelToken cancel = m_cancel;
    bool captcha = true;
    try {
        QCoro::Task<bool> asking = API::loginCaptchaNeeded(cancel);
        captcha = co_await std::move(asking);
    } catch (const APIError &e) {
        // A cancelled attempt ends silently, since cancel already cleared loading.
        if (!self || cancel.isCancelled())
            co_return;
        setError(e.message, e.detail);
        setLoading(false);
        co_return;
    }
    if (!self || cancel.isCancelled())
        co_return;
    // With no captcha, finish runs while loading is still true and the token live, so it reuses
    // this attempt's token and cancel still reaches it.
    if (!captcha) {
        co_await finish(std::nullopt);
        if (self && !cancel.isCancelled())
            setLoading(false);
        co_return;
    }
    try {
        QCoro::Task<GeetestParams> registering = API::geetestRegister(cancel);
        const GeetestParams params = co_await std::move(registering);
        if (!self || cancel.isCancelled())
            co_return;
        // Loading ends before the sheet opens, so the later finish sees loading false and makes a
        // fresh token for its requests.
        if (params.ok && !params.gt.isEmpty()) {
            setLoading(false);
            openCaptcha(params);
            co_return;
        }
        setError(params.message.isEmpty() ? QStringLiteral("获取验证参数失败") : params.message);
    } catch (const APIError &e) {
        if (!self || cancel.isCancelled())
            co_return;
        setError(e.message, e.detail);
    }
    setLoading(false);
}

void LoginView::openCaptcha(const GeetestParams &params)
{
    // Any earlier sheet is deleted first, so at most one sheet belongs to the view.
    delete m_sheet.data();
    auto *sheet = new CaptchaSheet(params, this, m_scriptBase);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    // The task that finish returns is not awaited here; it runs on through its own awaits.
    connect(sheet, &CaptchaSheet::solved, this, [this](const GeetestResult &result) { finish(result); });
    connect(sheet, &CaptchaSheet::failed, this, [this](const QString &message) { setError(message); });
    // stateChanged also fires when the sheet is destroyed, so observers see captchaSheet() turn
    // null.
    connect(sheet, &QObject::destroyed, this, &LoginView::stateChanged);
    sheet->open();
    Q_EMIT stateChanged();
}

QCoro::Task<void> LoginView::finish(std::optional<GeetestResult> result)
{
    QPointer<LoginView> self(this);
    // After a solved captcha this is a new attempt with a token of its own.
    if (!m_loading || m_cancel.isNull() || m_cancel.isCancelled())
        m_cancel = CancelToken::make();
    const CancelToken cancel = m_cancel;
    setLoading(true);
    try {
        if (result) {
            QCoro::Task<bool> validating = API::geetestValidate(*result, cancel);
            co_await std::move(validating);
            if (!self || cancel.isCancelled())
                co_return;
        }
        // The fields are read after validation, so the text sent is the text at that moment.
        const QString username = m_user->text();
        const QString password = m_password->text();
        QCoro::Task<LoginResult> signingIn = API::login(username, password, result, cancel);
        const LoginResult answer = co_await std::move(signingIn);
        if (!self || cancel.isCancelled())
            co_return;
        // A reply counts as success only with a non-empty token and a store to save it in;
        // anything else falls through to the error below.
        if (answer.success && !answer.token.isEmpty() && m_auth) {
            m_auth->saveCredentials(username, password);
            // The server's own user name is the session's, not the typed one.
            m_auth->save(answer.token, answer.refreshToken, answer.username, answer.isAdmin);
            if (self)
                setLoading(false);
            co_return;
        }
        setError(answer.message.isEmpty() ? QStringLiteral("登录失败") : answer.message);
    } catch (const APIError &e) {
        if (!self || cancel.isCancelled())
            co_return;
        setError(e.message, e.detail);
    }
    setLoading(false);
}

// The colours derive from the palette, so changeEvent calls this again on every palette change.
void LoginView::applyColors()
{
    const QPalette &pal = palette();
    auto tint = [](QLabel *label, const QColor &color) {
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, color);
        label->setPalette(lp);
    };
    tint(m_subtitle, FormStyle::secondary(pal));
    tint(m_version, FormStyle::tertiary(pal));
    tint(m_errorText, Appearance::systemRed(this));
    // The error icon is drawn at the widget's device pixel ratio so it stays sharp on high-density
    // screens.
    m_errorIcon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.circle.fill"), 14,
                                         Appearance::systemRed(this), devicePixelRatioF()));
}

void LoginView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

void LoginView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

#include "moc_LoginView.cpp"
