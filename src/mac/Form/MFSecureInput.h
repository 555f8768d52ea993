#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;

// A password field in the kit's field box (no focus ring). The secret stays
// masked until the user presses the reveal button at the right end; pressing
// it again masks it.
class MFSecureInput : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    MFSecureInput(const QString &placeholder, const QString &text = {}, qreal width = 240,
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
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *e) override;

private:
    void applyPalette();

    QLineEdit *m_edit;
    QAbstractButton *m_reveal;
    int m_width;
};
