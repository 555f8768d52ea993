#pragma once

#include "Models/Account.h"

#include <QList>
#include <QWidget>

#include <optional>

// The seller-account filter of the linked items editor: "全部账号" and one
// capsule chip per account (its remark, else its id), 8 apart, on one line
// that scrolls sideways (wheel or drag) when it is wider than the page.
class AccountChips : public QWidget
{
    Q_OBJECT

public:
    explicit AccountChips(QWidget *parent = nullptr);

    void setAccounts(const QList<Account> &accounts);
    void setChosen(const std::optional<QString> &accountId);
    // Chip 0 is "全部账号"; chip i + 1 is accounts[i].
    int count() const { return int(m_titles.size()); }
    QString title(int i) const { return m_titles.at(i); }
    QRect chipRect(int i) const; // in widget coordinates, after scrolling
    int offset() const { return m_offset; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(100, sizeHint().height()); }

Q_SIGNALS:
    // None for "全部账号".
    void picked(const std::optional<Account> &account);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int contentWidth() const;
    void scrollTo(int offset);

    QList<Account> m_accounts;
    QStringList m_titles;
    QList<int> m_widths;
    std::optional<QString> m_chosen;
    int m_offset = 0;
    int m_pressX = -1;
    int m_pressOffset = 0;
    bool m_dragged = false;
};
