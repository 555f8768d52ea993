#pragma once

#include "UI/Form/FormButton.h"

class Spinner;

// The manager's "上传图片" button: a plus symbol and the text, or, while an
// upload runs, a small spinner in its place; it is disabled while busy.
class QuickImageUploadButton : public FormButton
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("上传图片");

    explicit QuickImageUploadButton(QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    Spinner *spinner() const { return m_spinner; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Spinner *m_spinner;
    bool m_busy = false;
};
