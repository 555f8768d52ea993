#pragma once

#include <QWidget>

// A section heading among form rows: a 14 semibold title followed by a rule
// that fills the rest of the width; 8 points above.
class FormSectionTitle : public QWidget
{
    Q_OBJECT

public:
    explicit FormSectionTitle(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_title;
};
