#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The toolbar along the top of the image library's sheets: the cancelling
// control at the leading end, the title in the middle (plain text, elided)
// and the confirming controls at the trailing end, 52 high on the text
// background with a hairline under it.
class PackSheetBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 52;

    explicit PackSheetBar(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_titleText; }
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_title; }
    void addLeading(QWidget *widget);
    void addTrailing(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeTitle();

    QString m_titleText;
    QLabel *m_title;
    QHBoxLayout *m_leading;
    QHBoxLayout *m_trailing;
};
