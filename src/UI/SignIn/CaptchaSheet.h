#pragma once

#include "Core/Services/AuthServices.h"

#include <QDialog>

class GeetestView;
class QPushButton;

// The sign-in screen's captcha sheet, 400 × 440: a header with "安全验证" and
// "取消" (Escape), a divider, and the captcha page for one set of parameters.
// "取消" closes it without a word; the page's result or error closes it and
// is passed on.
class CaptchaSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kSize{400, 440};

    CaptchaSheet(const GeetestParams &params, QWidget *parent, const QUrl &scriptBase = {});

    const GeetestParams &params() const { return m_params; }
    GeetestView *view() const { return m_view; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void solved(const GeetestResult &result);
    void failed(const QString &message);

private:
    GeetestParams m_params;
    GeetestView *m_view = nullptr;
    QPushButton *m_cancel = nullptr;
};
