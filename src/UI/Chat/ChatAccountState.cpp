/*
 * Builds one centred column (symbol, headline, wrapping detail, spinner, connect button, hint) in
 * the constructor, and then only retexts and shows or hides those same widgets. showDisabled and
 * showDisconnected each overwrite the kind, the account id, the symbol and every label, and each
 * sets the visibility of every widget that can be hidden. So the most recent call alone decides
 * what is on screen. The connect button reads the stored account id at click time, so it emits for
 * the account of the latest call.
 */
#include "UI/Chat/ChatAccountState.h"

#include "UI/Look/ChatSymbol.h"
#include "UI/Look/ChatText.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"

#include <QVBoxLayout>

namespace {

// Each helper returns a function of the palette rather than a fixed colour, so the colour is
// resolved from whatever palette ChatText passes in.
ChatText::ColorFn secondary() { return [](const QPalette &pal) { return FormStyle::secondary(pal); }; }
ChatText::ColorFn tertiary() { return [](const QPalette &pal) { return FormStyle::tertiary(pal); }; }
ChatText::ColorFn red() { return [](const QPalette &pal) { return FormStyle::red(pal); }; }

} // namespace

ChatAccountState::ChatAccountState(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // This stretch and the matching one added last centre the whole group vertically.
    column->addStretch(1);

    m_symbol = new ChatSymbol(QStringLiteral("exclamationmark.octagon.fill"), 42, red(), this);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_headline = new ChatText({}, 15, [](const QPalette &pal) { return FormStyle::primary(pal); }, this);
    m_headline->setWeight(QFont::Medium);
    m_headline->setAlignment(Qt::AlignCenter);
    column->addWidget(m_headline, 0, Qt::AlignHCenter);

    m_detail = new ChatText({}, 12.5, secondary(), this);
    m_detail->setMaxLines(0);
    m_detail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The detail gets its own layout with 24 px side margins, so long text wraps inset from the
    // column edges instead of spanning them.
    auto *detailBox = new QVBoxLayout;
    detailBox->setContentsMargins(24, 0, 24, 0);
    detailBox->addWidget(m_detail);
    column->addLayout(detailBox);

    m_spinner = new Spinner(Spinner::Size::Small, this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);

    // The id is read when the button is clicked, not when the lambda is built. An empty id, which
    // is the case before any show call, emits nothing.
    m_connect = new FormButton(QStringLiteral("立即连接"), FormButton::Look::Primary, [this] {
        if (!m_accountId.isEmpty())
            Q_EMIT connectClicked(m_accountId);
    });
    // The button's constructor takes no parent, so ownership is handed to this widget here.
    m_connect->setParent(this);
    m_connect->setMinimumWidth(80);
    column->addWidget(m_connect, 0, Qt::AlignHCenter);

    m_hint = new ChatText({}, 11.5, tertiary(), this);
    m_hint->setAlignment(Qt::AlignCenter);
    column->addWidget(m_hint, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QString ChatAccountState::headline() const { return m_headline->text(); }
QString ChatAccountState::detail() const { return m_detail->text(); }
QString ChatAccountState::hint() const { return m_hint->text(); }
bool ChatAccountState::hintShown() const { return !m_hint->isHidden(); }

void ChatAccountState::showDisabled(const ChatAccount &account)
{
    m_kind = Kind::Disabled;
    m_accountId = account.accountId;
    // The symbol and its colour are set again on every call because showDisconnected changes both.
    m_symbol->setName(QStringLiteral("exclamationmark.octagon.fill"));
    m_symbol->setColor(red());
    m_headline->setText(QStringLiteral("账号已被禁用"));
    // An empty reason falls back to a fixed instruction text, so the detail line is never blank.
    m_detail->setText(account.disableReason.isEmpty() ? QStringLiteral("请到「管理 › 账号」查看原因并重新登录")
                                                      : account.disableReason);
    m_detail->show();
    m_spinner->hide();
    // There is no connect button in this state; the hint says the connection resumes by itself.
    m_connect->hide();
    m_hint->setText(QStringLiteral("重新登录或启用账号后会自动恢复连接"));
    m_hint->show();
}

void ChatAccountState::showDisconnected(const ChatAccount &account, const QString &statusText, int level, bool busy)
{
    m_kind = Kind::Disconnected;
    m_accountId = account.accountId;
    // busy switches between two layouts: the spinner and the auto-connect headline while a connect
    // runs, and the status detail with the connect button when idle.
    m_symbol->setName(busy ? QStringLiteral("bolt.horizontal.circle") : QStringLiteral("bolt.slash"));
    // Only level 2 turns the symbol red; any other value uses the secondary colour.
    m_symbol->setColor(level == 2 ? red() : secondary());
    m_headline->setText(busy ? QStringLiteral("正在自动连接…") : QStringLiteral("该账号的 IM 未连接"));
    m_spinner->setVisible(busy);
    m_detail->setText(statusText);
    m_detail->setVisible(!busy);
    m_connect->setVisible(!busy);
    m_hint->setText(QStringLiteral("系统会每隔一段时间自动重试"));
    // The hint needs both idle and a level other than 3. With busy false and level 3, the detail
    // and button show but the hint stays hidden.
    m_hint->setVisible(!busy && level != 3);
}

#include "moc_ChatAccountState.cpp"
