#pragma once

#include <QWidget>

class TitleBar;

// A page with a title row over it: the title (17 pt semibold), a flexible
// space and trailing controls, 52 px high on the text background with a
// divider, drawn above the content; the content fills the rest and is
// clipped to it.
class PageHeader : public QWidget
{
    Q_OBJECT

public:
    PageHeader(const QString &title, QWidget *content, QWidget *parent = nullptr);

    TitleBar *titleBar() const { return m_bar; }
    QWidget *content() const { return m_content; }
    void addTrailing(QWidget *widget);

private:
    TitleBar *m_bar;
    QWidget *m_content;
};
