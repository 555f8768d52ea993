#pragma once

#include "Features/Accounts/FaceVerificationModel.h"

#include <QImage>
#include <QWidget>

class FormButton;
class Spinner;
class QLabel;
class FormConfirmBox;
class QMessageBox;
class QToolButton;

// The face-verification screenshot of one seller account ("人脸验证"): the
// screenshot with its creation time and "删除截图" (after a confirmation), or
// "暂无验证截图". A page pushed from the account's detail: "返回" emits
// `backRequested` and runs the back action its host set (PageContext).
class FaceVerificationView : public QWidget
{
    Q_OBJECT

public:
    enum class ImageState { None, Loading, Loaded, Failed };

    explicit FaceVerificationView(const QString &accountId, QWidget *parent = nullptr);

    FaceVerificationModel *model() const { return m_model; }

    // Pieces tests look at.
    ImageState imageState() const { return m_imageState; }
    QString timeText() const;
    bool showsEmptyState() const;
    bool showsSpinner() const;
    QToolButton *reloadButton() const { return m_reload; }
    QToolButton *backButton() const { return m_back; }
    FormButton *deleteButton() const { return m_delete; }
    QMessageBox *shownDialog() const;
    FormConfirmBox *shownConfirm() const;

Q_SIGNALS:
    void backRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void renderImage();
    QCoro::Task<void> fetchImage(QString path);
    void confirmDelete();
    void goBack();

    FaceVerificationModel *m_model;
    bool m_started = false;
    QString m_imagePath; // the screenshot the image belongs to
    QImage m_image;
    ImageState m_imageState = ImageState::None;
    quint64 m_imageGeneration = 0;

    QToolButton *m_back;
    QToolButton *m_reload;
    QWidget *m_shotBox;
    QWidget *m_frame;
    QLabel *m_time;
    FormButton *m_delete;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QList<QLabel *> m_secondary;
    Spinner *m_spinner;
    QWidget *m_content;
};
