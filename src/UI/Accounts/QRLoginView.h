#pragma once

#include "Features/Accounts/QRLoginModel.h"

#include <QDialog>

class FormButton;
class Spinner;
class QLabel;
class QRCodeBlock;
class QWidget;

// The marketplace QR login sheet ("扫码登录"), 440 × 600: shows the login
// code, then each phase the server reports (scanned, face verification with
// its own code, success, expired, failed), lets the operator save a code as a
// PNG or ask for a new one, and closes itself 1.5 s after a success. The
// account list opens it with `present` and passes the reload of its list as
// the success action. Closing the sheet in any way ends the status loop.
class QRLoginView : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize kSize{440, 600};

    // Starts the login as soon as the sheet is shown.
    explicit QRLoginView(QRLoginModel::SuccessAction onSuccess = {}, QWidget *parent = nullptr);
    ~QRLoginView() override;

    // Opens the sheet window-modal over `parent` (deleted when closed).
    static QRLoginView *present(QWidget *parent, QRLoginModel::SuccessAction onSuccess);

    QRLoginModel *model() const { return m_model; }
    QSize sizeHint() const override { return kSize; }

    // Pieces tests look at.
    QString stageText() const;     // the headline of the current phase
    QString savedHint() const;
    FormButton *saveButton() const { return m_save; }
    FormButton *refreshButton() const { return m_refresh; }
    FormButton *regenerateButton() const { return m_regenerate; }
    FormButton *closeButton() const { return m_close; }
    QRCodeBlock *codeBlock() const { return m_code; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void saveShownCode();

    QRLoginModel *m_model;
    bool m_started = false;

    FormButton *m_close;
    QWidget *m_loading;
    QLabel *m_loadingText;
    QRCodeBlock *m_code;
    QLabel *m_icon;
    QLabel *m_inlineIcon;
    QLabel *m_headline;
    QLabel *m_note;
    QWidget *m_faceLoading;
    QWidget *m_actions;
    FormButton *m_save;
    FormButton *m_refresh;
    FormButton *m_regenerate;
    QLabel *m_savedHint;
    QString m_savedText;
};
