#pragma once

#include <QAbstractButton>
#include <QString>

// A link to another page of an account: an icon tile, the title over the
// subtitle, an optional red badge and a chevron, on a rounded card with a
// hairline border. Clicking it (or Space/Return with keyboard focus) emits
// `clicked`; the owner opens the destination.
class AccountLinkCard : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 60;

    AccountLinkCard(const QString &symbol, const QString &title, const QString &subtitle,
                    QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle);
    QString badge() const { return m_badge; }
    void setBadge(const QString &badge);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    QString m_title;
    QString m_subtitle;
    QString m_badge;
    bool m_hover = false;
};
