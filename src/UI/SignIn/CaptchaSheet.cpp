/*
 * Wraps one GeetestView in a fixed-size, window-modal dialog and turns the view's signals into the
 * dialog's outcome: a result accepts the dialog and then emits solved, an error rejects it and
 * then emits failed, and the cancel button rejects it with no signal at all.
 */
#include "UI/SignIn/CaptchaSheet.h"

#include "UI/Look/WindowCloseKeys.h"

#include "UI/SignIn/GeetestView.h"
#include "Platform/Appearance.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CaptchaSheet::CaptchaSheet(const GeetestParams &params, QWidget *parent, const QUrl &scriptBase)
    : QDialog(parent)
    , m_params(params)
{
    setWindowTitle(QStringLiteral("安全验证"));
    WindowCloseKeys::install(this, false);
    setWindowModality(Qt::WindowModal);
    setFixedSize(kSize);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    auto *headline = new QLabel(QStringLiteral("安全验证"), this);
    headline->setFont(Appearance::font(13, QFont::DemiBold));
    header->addWidget(headline);
    header->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    // QDialog makes push buttons auto-default, so without this Enter would press 取消 and reject the
    // sheet.
    m_cancel->setAutoDefault(false);
    header->addWidget(m_cancel);
    column->addLayout(header);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    // An empty scriptBase, the constructor's default, falls back to the provider's own host.
    m_view = new GeetestView(params, this, scriptBase.isEmpty() ? GeetestView::defaultScriptBase() : scriptBase);
    column->addWidget(m_view, 1);

    // Escape is the cancel action (QDialog::reject).
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is closed, with result() Accepted, before listeners of solved run.
    connect(m_view, &GeetestView::result, this, [this](const GeetestResult &result) {
        accept();
        Q_EMIT solved(result);
    });
    connect(m_view, &GeetestView::error, this, [this](const QString &message) {
        done(QDialog::Rejected);
        Q_EMIT failed(message);
    });
}

#include "moc_CaptchaSheet.cpp"
