/*
 * Runs the QR login dialog: a header with a close button and a centred title, then one body column
 * whose pieces are all built once and then only shown, hidden or refilled. Every model change
 * calls render, which derives visibility, texts, colours and icons from the model's phase; a
 * change into Loading first clears the saved hint. The first show starts the model, while done and
 * the destructor stop it. saveShownCode saves whichever code is on screen and keeps a success line
 * for render to show.
 */
#include "UI/Accounts/QRLoginView.h"

#include "UI/Look/WindowCloseKeys.h"

#include "Models/NamedColor.h"
#include "UI/Accounts/QRSaver.h"
#include "UI/Accounts/QRCodeBlock.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/SheetFrame.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Phase = QRLoginModel::Phase;

// Labels are centred, wrapped and selectable by mouse, so a long server message stays readable and
// can be copied.
QLabel *centredLabel(qreal size, int weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(Appearance::font(size, weight));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A spinner with a text under it.
QWidget *spinnerWithText(const QString &text, QLabel **label, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new Spinner(Spinner::Size::Regular, box), 0, Qt::AlignHCenter);
    auto *caption = centredLabel(13, QFont::Normal, box);
    caption->setText(text);
    column->addWidget(caption);
    // The label pointer is optional: the loading caption is kept so stageText can read it, while
    // the face spinner passes null because its caption never changes.
    if (label)
        *label = caption;
    return box;
}

// The title row with a hairline along its bottom.
class HeaderBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Only the 1 px bottom line is painted, and the rest is left to the parent.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), Appearance::separator(this));
    }
};

} // namespace

QRLoginView::QRLoginView(QRLoginModel::SuccessAction onSuccess, QWidget *parent)
    : QDialog(parent)
    , m_model(new QRLoginModel(this))
{
    setWindowTitle(u"扫码登录"_s);
    WindowCloseKeys::install(this, false);
    setObjectName(u"qrLoginView"_s);
    resize(kSize);
    setMinimumSize(kSize);
    // The success action is handed over before anything can start the model, since start only
    // happens on the first show.
    m_model->setOnSuccess(std::move(onSuccess));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Title row: "关闭" in the cancel place, the title centred.
    auto *header = new HeaderBar(this);
    header->setFixedHeight(48);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 8, 14, 8);
    // reject goes through done, so closing here also stops the model.
    m_close = new FormButton(u"关闭"_s, FormButton::Look::Plain, [this] { reject(); }, header);
    headerRow->addWidget(m_close);
    auto *title = new QLabel(u"扫码登录"_s, header);
    title->setFont(Appearance::font(14, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(title, 1);
    auto *balance = new QWidget(header); // keeps the title centred
    // The spacer has the close button's width, so the stretched title is centred on the dialog and
    // not just on the space after the button.
    balance->setFixedWidth(m_close->sizeHint().width());
    headerRow->addWidget(balance);
    root->addWidget(header);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    column->addSpacing(8);
    // There is one stretch unit above the content and two below it, so leftover height splits 1:2
    // and the content sits above the middle.
    column->addStretch(1);

    m_loading = spinnerWithText(u"正在生成二维码…"_s, &m_loadingText, body);
    column->addWidget(m_loading);
    m_icon = new QLabel(body);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon);
    m_code = new QRCodeBlock(body);
    column->addWidget(m_code, 0, Qt::AlignHCenter);
    auto *headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(6);
    m_inlineIcon = new QLabel(body);
    headlineRow->addStretch(0);
    headlineRow->addWidget(m_inlineIcon);
    m_headline = centredLabel(15, QFont::DemiBold, body);
    m_headline->setObjectName(u"qrHeadline"_s);
    // Plain text, so a server message used as the headline is never read as markup.
    m_headline->setTextFormat(Qt::PlainText);
    headlineRow->addWidget(m_headline, 1);
    column->addLayout(headlineRow);
    m_faceLoading = spinnerWithText(u"正在获取人脸验证二维码…"_s, nullptr, body);
    column->addWidget(m_faceLoading);
    m_note = centredLabel(12, QFont::Normal, body);
    column->addWidget(m_note);

    m_actions = new QWidget(body);
    auto *actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(10);
    actionRow->addStretch(1);
    m_save = new FormButton(u"另存为图片…"_s, FormButton::Look::Plain, [this] { saveShownCode(); }, m_actions);
    actionRow->addWidget(m_save);
    // Refresh and regenerate both restart the model; render shows refresh only in Ready and
    // regenerate only in Expired or Failed.
    m_refresh = new FormButton(u"刷新二维码"_s, FormButton::Look::Plain, [this] { m_model->start(); }, m_actions);
    m_refresh->setFont(Appearance::font(12));
    actionRow->addWidget(m_refresh);
    actionRow->addStretch(1);
    column->addWidget(m_actions);

    m_regenerate = new FormButton(u"重新生成二维码"_s, FormButton::Look::Primary, [this] { m_model->start(); }, body);
    column->addWidget(m_regenerate, 0, Qt::AlignHCenter);

    m_savedHint = centredLabel(12, QFont::Normal, body);
    column->addWidget(m_savedHint);
    column->addStretch(2);
    root->addWidget(body, 1);

    // Buttons that render hides are left out of focus, so Tab only visits the visible ones.
    setTabOrder(m_close, m_save);
    setTabOrder(m_save, m_refresh);
    setTabOrder(m_refresh, m_regenerate);

    connect(m_model, &QRLoginModel::changed, this, [this] {
        // A new code is loading, so the "已保存" line for the old code must not stay on screen.
        if (m_model->phase() == Phase::Loading)
            m_savedText.clear();
        render();
    });
    // accept also goes through done, which stops the model.
    connect(m_model, &QRLoginModel::closeRequested, this, &QDialog::accept);
    render();
}

QRLoginView::~QRLoginView()
{
    // Stops the model as well when the dialog is destroyed without going through done.
    m_model->stop();
}

QRLoginView *QRLoginView::present(QWidget *parent, QRLoginModel::SuccessAction onSuccess)
{
    auto *view = new QRLoginView(std::move(onSuccess), parent);
    // The dialog deletes itself after closing, so the returned pointer is only good until then.
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal over a parent; without one it blocks the whole application.
    view->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    SheetFrame::applySheetStyle(view);
    // open returns at once instead of running its own event loop the way exec does.
    view->open();
    return view;
}

void QRLoginView::done(int result)
{
    // However the sheet closes, its status loop ends here.
    m_model->stop();
    QDialog::done(result);
}

void QRLoginView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show starts the login, so a later show does not throw away a running one.
    if (!m_started) {
        m_started = true;
        m_model->start();
    }
}

void QRLoginView::changeEvent(QEvent *event)
{
    // Text colours and icon pixmaps are fixed when render runs, so a palette change needs them
    // rebuilt.
    if (event->type() == QEvent::PaletteChange)
        render();
    QDialog::changeEvent(event);
}

QString QRLoginView::stageText() const
{
    // Loading leaves the headline empty, so its text comes from the spinner caption.
    if (m_model->phase() == Phase::Loading)
        return m_loadingText->text();
    return m_headline->text();
}

QString QRLoginView::savedHint() const
{
    return m_savedText;
}

void QRLoginView::saveShownCode()
{
    // In Verification the face code is saved, otherwise the login code; a null image, such as a
    // face code not yet received, does nothing.
    const QImage image = m_model->phase() == Phase::Verification ? m_model->faceImage() : m_model->qrImage();
    if (image.isNull())
        return;
    // A cancel or a failed write clears the hint instead of leaving an earlier success line.
    m_savedText = QRSaver::save(image, this) ? u"二维码已保存"_s : QString();
    render();
}

void QRLoginView::render()
{
    const Phase phase = m_model->phase();
    // Ready and Scanned show the login code, and render dims it in Scanned.
    const bool codePhase = phase == Phase::Ready || phase == Phase::Scanned;
    const bool faceShown = phase == Phase::Verification && !m_model->faceImage().isNull();
    const qreal dpr = devicePixelRatioF();
    const QColor secondary = Appearance::secondary(this);

    m_loading->setVisible(phase == Phase::Loading);
    m_code->setVisible(codePhase || faceShown);
    m_code->setImage(faceShown ? m_model->faceImage() : m_model->qrImage());
    m_code->setDimmed(phase == Phase::Scanned);
    // For example, Verification before the face code arrives: the code block and actions are
    // hidden, this spinner shows, and the headline is the orange "需要人脸验证" with no note.
    m_faceLoading->setVisible(phase == Phase::Verification && !faceShown);
    // Actions show for the login code in Ready or for the face code, but refresh only in Ready, so
    // the face phase offers save only.
    m_actions->setVisible(phase == Phase::Ready || faceShown);
    m_refresh->setVisible(phase == Phase::Ready);
    m_regenerate->setVisible(phase == Phase::Expired || phase == Phase::Failed);

    // Defaults hide everything: an empty headline or note hides its label, and a zero icon size
    // hides the big icon.
    QString headline;
    QColor headlineColor = Appearance::primary(this);
    QString note;
    QString icon;
    int iconSize = 0;
    QColor iconColor;
    switch (phase) {
    case Phase::Loading:
        break;
    case Phase::Ready:
        headline = u"请使用闲鱼 App 扫描二维码"_s;
        note = u"用手机上的闲鱼 App「扫一扫」扫描屏幕上的二维码。二维码约 5 分钟有效。"_s;
        break;
    case Phase::Scanned:
        headline = u"已扫描，请在闲鱼 App 里确认登录…"_s;
        headlineColor = NamedColor::blue();
        icon = u"hourglass"_s;
        break;
    case Phase::Verification:
        headline = u"需要人脸验证"_s;
        headlineColor = NamedColor::orange();
        if (faceShown)
            note = u"请用手机闲鱼 App 扫描此二维码完成人脸验证（同样可先保存到相册再扫）。验证完成后会自动登录，请勿关闭此页。"_s;
        break;
    case Phase::Success:
        headline = m_model->message().isEmpty() ? u"登录成功"_s : m_model->message();
        icon = u"checkmark.circle.fill"_s;
        iconSize = 56;
        iconColor = NamedColor::green();
        break;
    case Phase::Expired:
    case Phase::Failed:
        headline = phase == Phase::Expired        ? u"二维码已过期"_s
                   : m_model->message().isEmpty() ? u"扫码登录失败"_s
                                                  : m_model->message();
        icon = phase == Phase::Expired ? u"clock.badge.exclamationmark"_s : u"xmark.octagon"_s;
        iconSize = 48;
        iconColor = NamedColor::orange();
        break;
    }

    // Only Success (56) and Expired or Failed (48) set a size. Scanned's hourglass goes inline
    // next to the headline instead.
    if (iconSize > 0 && phase != Phase::Scanned) {
        m_icon->setPixmap(Icons::pixmap(icon, iconSize, iconColor, dpr));
        m_icon->setVisible(true);
    } else {
        m_icon->clear();
        m_icon->setVisible(false);
    }
    // The scanned phase carries a small hourglass before its text.
    if (phase == Phase::Scanned)
        m_inlineIcon->setPixmap(Icons::pixmap(icon, 15, headlineColor, dpr));
    m_inlineIcon->setVisible(phase == Phase::Scanned);
    m_headline->setText(headline);
    // The longer Scanned headline is set at 13.5 beside its small icon; every other phase uses 15.
    m_headline->setFont(Appearance::font(phase == Phase::Scanned ? 13.5 : 15, QFont::DemiBold));
    m_headline->setVisible(!headline.isEmpty());
    FormStyle::setTextColor(m_headline, headlineColor);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    FormStyle::setTextColor(m_note, secondary);
    m_savedHint->setText(m_savedText);
    m_savedHint->setVisible(!m_savedText.isEmpty());
    FormStyle::setTextColor(m_savedHint, NamedColor::green());
}
