#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// What a navigation stack or a mode column shows for a page name it builds no
// page for: the page's name and a line saying it cannot be opened there. It
// never pretends to be the page. With an empty name it is the deliberately empty
// page of a route that opens nothing.
class PendingPage : public QWidget
{
    Q_OBJECT

public:
    explicit PendingPage(const QString &pageName, QWidget *parent = nullptr);

    QString pageName() const { return m_pageName; }
    bool isEmptyPage() const { return m_pageName.isEmpty(); }
    static QString notice();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QString m_pageName;
    QLabel *m_name = nullptr;
    QLabel *m_notice = nullptr;
};
