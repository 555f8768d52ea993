#pragma once

#include "UI/Form/FormFieldBox.h"

class QAbstractButton;
class QLineEdit;

// A password field in the kit's field box; while it holds focus its border
// turns to the accent, as the other text fields do. The secret stays masked
// (a bullet sized to the text per character) until the user presses the
// reveal button at the right end; pressing it again masks it.
class FormSecureInput : public FormFieldBox
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    FormSecureInput(const QString &placeholder, const QString &text = {}, qreal width = 240,
                  QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isRevealed() const;
    void setRevealed(bool revealed);

    QLineEdit *lineEdit() const { return m_edit; }
    QAbstractButton *revealButton() const { return m_reveal; }

    QSize sizeHint() const override { return QSize(m_width, 34); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QLineEdit *m_edit;
    QAbstractButton *m_reveal;
    int m_width;
};
