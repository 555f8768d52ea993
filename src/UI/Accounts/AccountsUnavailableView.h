#pragma once

#include <QWidget>

class FormText;
class QLabel;

// The "nothing to show" state of a pane: a large symbol, a title and a
// description, centred, in the secondary colours.
class AccountsUnavailableView : public QWidget
{
    Q_OBJECT

public:
    AccountsUnavailableView(const QString &symbol, const QString &title, const QString &description,
                            QWidget *parent = nullptr);

    QString title() const { return m_titleText; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshSymbol();

    QString m_symbol;
    QString m_titleText;
    QLabel *m_icon;
};
