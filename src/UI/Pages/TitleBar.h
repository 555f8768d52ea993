#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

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

    // The back button (PageBackButton: a chevron and "返回", the same on
    // every pushed page) before the title, running `back`; none for an
    // empty action. A page pushed on a stack gets one.
    void setBackAction(std::function<void()> back);
    QToolButton *backButton() const { return m_back; }

    // Adds a control at the trailing end (after the ones added before).
    void addTrailing(QWidget *widget);
    QHBoxLayout *trailingLayout() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QHBoxLayout *m_row;
    QToolButton *m_back = nullptr;
    QLabel *m_title;
    QHBoxLayout *m_trailing;
};
