#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// The title row of a page: the title (17 pt semibold), a flexible space
// and trailing controls, 52 px high on the text background with a divider
// along the bottom.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 52;

    explicit TitleBar(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_title; }

    // Adds a control at the trailing end (after the ones added before).
    void addTrailing(QWidget *widget);
    QHBoxLayout *trailingLayout() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_title;
    QHBoxLayout *m_trailing;
};
