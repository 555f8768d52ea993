/*
 * Runs an account's detail page: the header, a tab strip, a scroll area that holds one tab page at
 * a time, and a busy overlay. All five tab pages are built once in the constructor, and setTab()
 * swaps which one sits in the scroll area. AccountDetailModel holds the account and the edit
 * drafts. Widget handlers write drafts into it, and render(), which runs on every change signal,
 * pushes the account and drafts back into the header, info rows, radios, card-only row, number
 * values and link badges. Tabs 3 and 4 are grids of cards from links(); each opens a page through
 * open().
 */
#include "UI/Accounts/AccountDetailView.h"

#include "Core/AppRouter.h"
#include "UI/Accounts/AccountDetailHeader.h"
#include "UI/Accounts/AccountLinkCard.h"
#include "UI/Accounts/AccountLinkGrid.h"
#include "UI/Accounts/AccountNumberDialog.h"
#include "UI/Accounts/AgreeDeliverView.h"
#include "UI/Accounts/AutoRateView.h"
#include "UI/Accounts/CardOnlyDelayView.h"
#include "UI/Accounts/ConfirmReceiptView.h"
#include "UI/Accounts/DefaultReplyView.h"
#include "UI/Accounts/DeliveryBlockRulesView.h"
#include "UI/Accounts/FaceVerificationView.h"
#include "UI/Accounts/ProxySettingsView.h"
#include "UI/Accounts/RefundCancelView.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRadios.h"
#include "UI/Form/FormRow.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormText.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/PushedPage.h"
#include "UI/Accounts/AISettingsView.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/ResultAlertBox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

FormText::ColorFn tertiaryColor()
{
    // Returns a function, not a colour, so the text looks its colour up in whichever palette it is
    // drawn with.
    return [](const QPalette &pal) { return FormStyle::tertiary(pal); };
}

// The destination of a page created with the account's id alone.
template <class Page>
std::function<QWidget *(const Account &)> pageFor()
{
    return [](const Account &a) -> QWidget * { return new Page(a.id); };
}

} // namespace

// Link.tab is the tab index, 3 or 4, whose grid shows the card; buildLinkTab skips a link with no
// page factory.
QList<AccountDetailView::Link> AccountDetailView::links()
{
    // Every link opens its page; the tab lists them in this order.
    return {
        Link{3, u"sparkles"_s, u"AI 设置"_s, u"智能回复、议价、提示词"_s, pageFor<AISettingsView>()},
        Link{3, u"text.bubble"_s, u"默认回复"_s, u"没匹配到关键词时的回复"_s, pageFor<DefaultReplyView>()},
        Link{3, u"envelope.badge"_s, u"确认收货消息"_s, u"买家确认收货后自动发送"_s, pageFor<ConfirmReceiptView>()},
        Link{3, u"star.bubble"_s, u"自动评价"_s, u"收到评价请求时自动评价买家"_s, pageFor<AutoRateView>()},
        Link{4, u"faceid"_s, u"人脸验证"_s, u"登录与验证"_s, pageFor<FaceVerificationView>()},
        Link{4, u"hand.raised"_s, u"禁止发货设置"_s, u"按规则拦截风险订单"_s,
             [](const Account &a) -> QWidget * {
                 return new DeliveryBlockRulesView(a.id, AccountDetailModel::displayName(a));
             }},
        Link{4, u"network"_s, u"代理设置"_s, u"该账号访问闲鱼时走的代理"_s, pageFor<ProxySettingsView>()},
        Link{4, u"arrow.uturn.backward.circle"_s, u"退款订单注销"_s, u"买家退款时通知外部接口"_s,
             pageFor<RefundCancelView>()},
        Link{4, u"shippingbox"_s, u"同意后发货"_s, u"买家点同意后才确认发货"_s, pageFor<AgreeDeliverView>()},
    };
}

QString AccountDetailView::linkBadge(const QString &title, const Account &account)
{
    // The badge is matched by title, so this string must stay equal to the title in links().
    if (title == u"禁止发货设置"_s && account.deliveryDisabled)
        return u"已命中"_s;
    return {};
}

QString AccountDetailView::cardOnlyDelayText(qint64 hours)
{
    // Zero means off; for example, 6 gives "6 小时后自动发货".
    if (hours == 0)
        return u"关闭"_s;
    return QString::number(hours) + u" 小时后自动发货"_s;
}

const QStringList &AccountDetailView::tabTitles()
{
    // Index i here is page i in m_pages, and 3 and 4 are the values Link.tab uses.
    static const QStringList titles{u"基础信息"_s, u"功能开关"_s, u"回复参数"_s, u"自动消息"_s, u"更多设置"_s};
    return titles;
}

AccountDetailView::AccountDetailView(const Account &account, QWidget *parent)
    : QWidget(parent)
    , m_model(new AccountDetailModel(account, this))
{
    setObjectName(u"AccountDetailView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new AccountDetailHeader(this);
    column->addWidget(m_header);
    auto *tabRow = new QWidget(this);
    auto *tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(28, 0, 28, 0);
    m_tabs = new FormTabs(tabTitles(), 0, tabRow);
    tabLayout->addWidget(m_tabs);
    column->addWidget(tabRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // The page order must match tabTitles(); the link tabs are built with their own index.
    m_pages = {buildBasicTab(), buildSwitchTab(), buildNumberTab(), buildLinkTab(3), buildLinkTab(4)};
    for (QWidget *page : std::as_const(m_pages)) {
        // Every page starts owned by the view and hidden; the first one is then moved into the
        // scroll area.
        page->setParent(this);
        page->hide();
    }
    m_scroll->setWidget(m_pages.first());
    m_pages.first()->setAutoFillBackground(false); // the page's own background shows through

    m_busy = new QFrame(this);
    m_busy->setObjectName(u"AccountBusy"_s);
    // A rounded panel in the window colour around one spinner; render and resizeEvent centre it
    // over the view.
    m_busy->setStyleSheet(u"#AccountBusy { background: palette(window); border-radius: 10px; }"_s);
    auto *busyLayout = new QVBoxLayout(m_busy);
    busyLayout->setContentsMargins(18, 18, 18, 18);
    busyLayout->addWidget(new Spinner(Spinner::Size::Regular, m_busy));
    m_busy->adjustSize();
    m_busy->hide();

    connect(m_tabs, &FormTabs::selectionChanged, this, [this](qint64 i) { setTab(int(i)); });
    connect(m_header->refreshButton(), &QToolButton::clicked, this, [this] { m_model->refresh(); });
    // Checked again here so that triggering save while the model cannot save does nothing.
    m_header->saveButton()->setAction([this] {
        if (m_model->canSave())
            m_model->saveAll();
    });
    // Every model change re-renders the whole view; alerts and account reads have their own
    // handlers.
    connect(m_model, &AccountDetailModel::changed, this, &AccountDetailView::render);
    connect(m_model, &AccountDetailModel::alertChanged, this, &AccountDetailView::showAlert);
    connect(m_model, &AccountDetailModel::accountRead, this, &AccountDetailView::accountChanged);
    render();
}

AccountDetailView::~AccountDetailView()
{
    // The pages not shown in the scroll area are our children; the one shown
    // belongs to the scroll area. Either way Qt deletes them.
}

QVBoxLayout *AccountDetailView::tabColumn(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 22, 28, 22);
    column->setSpacing(20);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return column;
}

QWidget *AccountDetailView::radioRow(const QString &key, QWidget *parent)
{
    const AccountDetailModel::FlagSpec *spec = AccountDetailModel::flagSpec(key);
    // The key must name one of the model's flag specs, because spec is dereferenced without a
    // check below.
    auto *radios = new FormRadios({{true, u"开启"_s}, {false, u"关闭"_s}}, m_model->draft(key));
    // Kept by key so that render can reset each group from the model's draft.
    m_radios.insert(key, radios);
    connect(radios, &FormRadios::selectionChanged, this,
            [this, key](const QVariant &value) { m_model->setDraft(key, value.toBool()); });
    return new FormRow(spec->label, false, spec->hint.isEmpty() ? QString() : spec->hint, radios, parent);
}

QWidget *AccountDetailView::buildBasicTab()
{
    auto *page = new QWidget;
    QVBoxLayout *column = tabColumn(page);
    // These labels are also the keys of m_info; render looks them up by the same strings, so a
    // label changed here must change there.
    for (const QString &label : {u"账号 ID"_s, u"连接状态"_s, u"停用原因"_s, u"关键词数"_s, u"今日回复"_s, u"所属用户"_s}) {
        auto *row = new FormInfoRow(label, QString(), page);
        // Facts of the account, not fields: shown as values.
        row->box()->setPlainValue(true);
        m_info.insert(label, row);
        column->addWidget(row);
    }
    m_remark = new FormInput(u"给账号起个好认的备注"_s, m_model->remarkDraft(), std::nullopt, QString(), 300);
    // render writes the remark back only when it differs from the draft, so typing doesn't loop
    // back into the field.
    connect(m_remark, &FormInput::textChanged, m_model, &AccountDetailModel::setRemarkDraft);
    column->addWidget(new FormRow(u"备注"_s, false, QString(), m_remark, page));
    column->addWidget(radioRow(u"enabled"_s, page));
    column->addWidget(radioRow(u"push"_s, page));
    return page;
}

QWidget *AccountDetailView::buildSwitchTab()
{
    auto *page = new QWidget;
    QVBoxLayout *column = tabColumn(page);
    const QList<AccountDetailModel::FlagSpec> &specs = AccountDetailModel::flagSpecs();
    // The first two specs are skipped; the basic tab builds its radios for "enabled" and "push" by
    // key.
    for (qsizetype i = 2; i < specs.size(); ++i)
        column->addWidget(radioRow(specs.at(i).key, page));
    // Holds one row that rebuildCardOnlyRow replaces whenever the stored switch or delay changes.
    m_cardOnlyHost = new QWidget(page);
    m_cardOnlyLayout = new QVBoxLayout(m_cardOnlyHost);
    m_cardOnlyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_cardOnlyHost);
    return page;
}

void AccountDetailView::rebuildCardOnlyRow()
{
    const Account &a = m_model->account();
    const std::pair<bool, qint64> shown{a.onlySendCard, a.onlySendCardDelayHours};
    // Rebuilds only when the stored switch or the hours change, so a render after an unrelated
    // draft edit leaves the row alone.
    if (m_cardOnlyShown == shown)
        return;
    m_cardOnlyShown = shown;
    // The old row leaves the layout at once and is deleted later, and both pointers are cleared
    // before the new content sets one of them.
    if (m_cardOnlyRow) {
        m_cardOnlyLayout->removeWidget(m_cardOnlyRow);
        m_cardOnlyRow->deleteLater();
    }
    // The row follows the stored switch, not its draft: a link to the delay's
    // page while card-only mode is stored as on, else a note.
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    m_cardOnlyValue = nullptr;
    m_cardOnlyLink = nullptr;
    if (a.onlySendCard) {
        inner->setContentsMargins(0, 0, 0, 0);
        m_cardOnlyLink = new AccountLinkCard(u"clock.badge.checkmark"_s, u"只发卡券延迟"_s,
                                             cardOnlyDelayText(a.onlySendCardDelayHours), content);
        m_cardOnlyLink->setFixedWidth(480);
        connect(m_cardOnlyLink, &AccountLinkCard::clicked, this, &AccountDetailView::openCardOnlyDelay);
        inner->addWidget(m_cardOnlyLink);
    } else {
        inner->setContentsMargins(0, 8, 0, 0);
        m_cardOnlyValue = new FormText(u"未启用"_s, 13.5, tertiaryColor(), content);
        m_cardOnlyValue->setWrap(false);
        inner->addWidget(m_cardOnlyValue);
    }
    // The hint that card-only mode must be on appears only while it is off.
    m_cardOnlyRow = new FormRow(u"只发卡券延迟"_s, false, a.onlySendCard ? QString() : u"需先开启「只发卡券」"_s, content,
                              m_cardOnlyHost);
    m_cardOnlyLayout->addWidget(m_cardOnlyRow);
}

QString AccountDetailView::cardOnlyText() const
{
    if (m_cardOnlyLink)
        return m_cardOnlyLink->subtitle();
    return m_cardOnlyValue ? m_cardOnlyValue->text() : QString();
}

QString AccountDetailView::cardOnlyHint() const
{
    // Read through qobject_cast, so a row of another type yields an empty hint instead of a bad
    // cast.
    const auto *row = qobject_cast<FormRow *>(m_cardOnlyRow);
    return row && row->hint() ? row->hint()->text() : QString();
}

QWidget *AccountDetailView::buildNumberTab()
{
    auto *page = new QWidget;
    QVBoxLayout *column = tabColumn(page);
    // Each button captures its index, not the edit; editNumber re-reads the list and bounds-checks
    // it.
    const QList<AccountDetailModel::NumberEdit> edits = m_model->numberEdits();
    for (int i = 0; i < edits.size(); ++i) {
        const AccountDetailModel::NumberEdit &e = edits.at(i);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto *value = new FormText(AccountDetailModel::numberValueText(e), 13.5,
                                 [](const QPalette &pal) { return FormStyle::primary(pal); }, content);
        value->setWrap(false);
        value->setMinimumWidth(90);
        row->addWidget(value);
        auto *change = new FormButton(u"修改"_s, FormButton::Look::Plain, [this, i] { editNumber(i); }, content);
        change->setAccessibleName(u"修改"_s + e.label);
        row->addWidget(change);
        row->addStretch(1);
        m_numberValues.append(value);
        m_numberButtons.append(change);
        column->addWidget(new FormRow(e.label, false, e.hint, content, page));
    }
    return page;
}

QWidget *AccountDetailView::buildLinkTab(int tab)
{
    auto *page = new QWidget;
    QVBoxLayout *column = tabColumn(page);
    auto *grid = new AccountLinkGrid(page);
    for (const Link &link : links()) {
        if (link.tab != tab || !link.make)
            continue;
        auto *card = new AccountLinkCard(link.symbol, link.title, link.subtitle);
        // The account is copied when the card is clicked, so the page is built from the model's
        // current account, not the one present at construction.
        connect(card, &AccountLinkCard::clicked, this, [this, make = link.make] {
            // The id the page is drawn with at the time of the click.
            const Account account = m_model->account();
            // open takes a factory, so the page is built only on the route that needs it.
            open([make, account] { return make(account); });
        });
        grid->addCard(card);
        m_links.append({link, card});
    }
    column->addWidget(grid);
    return page;
}

FormInfoRow *AccountDetailView::infoRow(const QString &label) const
{
    return m_info.value(label);
}

QList<AccountLinkCard *> AccountDetailView::linkCards() const
{
    QList<AccountLinkCard *> out;
    for (const auto &entry : m_links)
        out.append(entry.second);
    return out;
}

AccountLinkCard *AccountDetailView::linkCard(const QString &title) const
{
    for (const auto &entry : m_links) {
        if (entry.first.title == title)
            return entry.second;
    }
    return nullptr;
}

bool AccountDetailView::showsBusy() const
{
    // isHidden() reads the overlay's own flag, even while the view itself is not on screen.
    return !m_busy->isHidden();
}

QWidget *AccountDetailView::currentTabPage() const
{
    // Out of range, value() gives null.
    return m_pages.value(m_tab);
}

void AccountDetailView::setTab(int tab)
{
    // Ignores out-of-range tabs and the current tab; the current-tab check also stops the re-entry
    // caused by m_tabs->setSelection below.
    if (tab < 0 || tab >= m_pages.size() || tab == m_tab)
        return;
    // QScrollArea::setWidget deletes the widget it held, so the old page is taken out first, then
    // given back to the view and hidden.
    QWidget *old = m_scroll->takeWidget();
    if (old) {
        old->setParent(this);
        old->hide();
    }
    m_tab = tab;
    m_scroll->setWidget(m_pages.at(tab));
    m_pages.at(tab)->setAutoFillBackground(false);
    m_pages.at(tab)->show();
    // m_tab is already updated, so if the tab strip's selection signal calls setTab again, that
    // call returns at once.
    m_tabs->setSelection(tab);
    render();
}

void AccountDetailView::open(const std::function<QWidget *()> &make)
{
    // Without a push callback the app router is tried first; with neither a callback nor a router,
    // the page opens as a sheet.
    if (!m_push) {
        if (AppRouter *router = PageContext::router(this)) {
            router->push(QVariant::fromValue(PushedPage::of(make)));
            return;
        }
    }
    QWidget *page = make();
    // A factory that returns null opens nothing.
    if (!page)
        return;
    if (m_push)
        m_push(page);
    else
        SheetFrame::present(this, page);
}

void AccountDetailView::openCardOnlyDelay()
{
    const Account &a = m_model->account();
    const QString id = a.id;
    // The hours are clamped into int range: −3 becomes 0, and anything above INT_MAX becomes
    // INT_MAX.
    const int hours = int(std::clamp<qint64>(a.onlySendCardDelayHours, 0, std::numeric_limits<int>::max()));
    // A saved delay is read back with the whole account.
    QPointer<AccountDetailModel> model(m_model);
    open([id, hours, model]() -> QWidget * {
        return new CardOnlyDelayView(id, hours, [model](int) {
            if (model)
                model->refresh();
        });
    });
}

void AccountDetailView::editNumber(int i)
{
    // The index comes from a button built earlier, so it is checked against the current list.
    const QList<AccountDetailModel::NumberEdit> edits = m_model->numberEdits();
    if (i < 0 || i >= edits.size())
        return;
    const AccountDetailModel::NumberEdit edit = edits.at(i);
    // beginNumberEdit and endNumberEdit bracket the dialog. finished fires on every close,
    // confirmed or cancelled, so the edit always ends.
    m_model->beginNumberEdit(edit);
    auto *dialog = new AccountNumberDialog(edit.title, AccountDetailModel::numberMessage(edit), m_model->numberText(),
                                           this);
    // The dialog deletes itself when closed and blocks only this window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    SheetFrame::applySheetStyle(dialog);
    QPointer<AccountDetailModel> model(m_model);
    // The edit is captured by value, so it stays valid even if the model's list changes while the
    // dialog is open.
    connect(dialog, &AccountNumberDialog::confirmed, this, [model, edit](const QString &text) {
        if (!model)
            return;
        model->setNumberText(text);
        model->saveNumber(edit, text);
    });
    connect(dialog, &QDialog::finished, this, [model] {
        if (model)
            model->endNumberEdit();
    });
    dialog->show();
}

void AccountDetailView::showAlert()
{
    const std::optional<ResultAlert> alert = m_model->alert();
    // Each alert is shown once per id; a render repeating the same alert does not reopen it.
    if (!alert || alert->id == m_alertShown)
        return;
    m_alertShown = alert->id;
    // A newer alert replaces the box of the older one.
    if (m_alertBox)
        m_alertBox->close();
    QPointer<AccountDetailModel> model(m_model);
    const QUuid id = alert->id;
    // Dismissing clears the model's alert only while it is still this one, so a newer alert is not
    // wiped by an old box.
    m_alertBox = ResultAlertBox::present(*alert, this, {}, [model, id] {
        if (model && model->alert() && model->alert()->id == id)
            model->clearAlert();
    });
}

void AccountDetailView::render()
{
    const Account &a = m_model->account();
    m_header->setAccount(a);
    // Only the basic and switch tabs have drafts to save, so the header's save button hides on the
    // other tabs.
    const bool saveTab = m_tab == 0 || m_tab == 1;
    m_header->saveButton()->setVisible(saveTab);
    m_header->saveButton()->setEnabled(m_model->canSave());

    m_info.value(u"账号 ID"_s)->box()->setPath(a.id);
    m_info.value(u"连接状态"_s)->box()->setPath(a.online ? u"在线"_s : u"离线"_s);
    m_info.value(u"停用原因"_s)->box()->setPath(a.disableReason);
    // The reason and owner rows hide when their values are empty.
    m_info.value(u"停用原因"_s)->setVisible(!a.disableReason.isEmpty());
    m_info.value(u"关键词数"_s)->box()->setPath(QString::number(a.keywordCount));
    m_info.value(u"今日回复"_s)->box()->setPath(QString::number(a.todayReplyCount));
    m_info.value(u"所属用户"_s)->box()->setPath(a.ownerUsername);
    m_info.value(u"所属用户"_s)->setVisible(!a.ownerUsername.isEmpty());
    if (m_remark->text() != m_model->remarkDraft())
        m_remark->setText(m_model->remarkDraft());

    // The radios are reset from the drafts on every render, so a draft changed by the model shows
    // here.
    for (auto it = m_radios.cbegin(); it != m_radios.cend(); ++it)
        it.value()->setSelection(m_model->draft(it.key()));
    rebuildCardOnlyRow();

    const QList<AccountDetailModel::NumberEdit> edits = m_model->numberEdits();
    // Bounded by both lists, in case numberEdits() now has a different length from the rows built
    // at construction.
    for (int i = 0; i < edits.size() && i < m_numberValues.size(); ++i)
        m_numberValues.at(i)->setText(AccountDetailModel::numberValueText(edits.at(i)));

    for (const auto &[link, card] : std::as_const(m_links))
        card->setBadge(linkBadge(link.title, a));

    // Shown and raised above the scroll area while the model is busy, centred in the view.
    m_busy->setVisible(m_model->busy());
    if (m_model->busy()) {
        m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
        m_busy->raise();
    }
}

void AccountDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Re-centred on every resize, even while hidden, so the overlay appears in place when it is
    // next shown.
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
}
