#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FormButton;
class QLabel;
class QPalette;

// The strip over a list's rows that says what the rows are when they are not
// simply the live answer: the disk copy ("离线副本 · HH:mm") and, in red, the
// last load's error with "重试" (a failed further page, a failed reload of
// the same filters). Hidden while neither applies or no rows show (the list's
// overlay speaks then). Plain text.
class ListBanner : public QWidget
{
    Q_OBJECT

public:
    // `name` is the stem of the object names: "<name>Banner",
    // "<name>BannerText", "<name>BannerRetry".
    ListBanner(const QString &name, std::function<void()> retry, QWidget *parent = nullptr);

    // Shows the copy's text and the error over `rowsShown` rows; colours
    // from `pal` (the screen's).
    void render(bool rowsShown, const QString &copyText, const std::optional<QString> &error, const QPalette &pal);

    // The text shown, "" while hidden.
    QString shownText() const;
    FormButton *retryButton() const { return m_retry; }

private:
    QLabel *m_text;
    FormButton *m_retry;
};
