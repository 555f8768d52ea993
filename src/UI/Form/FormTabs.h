#pragma once

#include <QStringList>
#include <QWidget>

// The tab strip of form pages: titles 30 apart, the current one semibold in
// the accent colour over a 2-high accent bar that lies on a faint 1-high rule
// along the bottom. It keeps no selection of its own: the page owns the index
// and the strip only reports the tab the user picked.
class FormTabs : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint64 selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    explicit FormTabs(const QStringList &titles = {}, qint64 selection = 0, QWidget *parent = nullptr);

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    qint64 selection() const { return m_selection; }
    // Shows the given index; a value outside the titles marks no tab.
    void setSelection(qint64 selection);

    // The clickable rectangle of tab `i` (title width, whole label height).
    QRect tabRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user picked a tab (click or arrow keys).
    void selectionChanged(qint64 selection);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void pick(qint64 i);
    QFont titleFont(bool selected) const;
    int labelHeight() const;

    QStringList m_titles;
    qint64 m_selection;
};
