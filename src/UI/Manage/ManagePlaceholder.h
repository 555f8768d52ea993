#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// What a management page's detail shows while nothing is chosen: a large
// symbol, a title and a line of help, centred, on no background of its own.
class ManagePlaceholder : public QWidget
{
    Q_OBJECT

public:
    ManagePlaceholder(const QString &title, const QString &symbol, const QString &description,
                      QWidget *parent = nullptr);

    QString title() const;
    QString description() const;
    QString symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_text;
};
