#pragma once

#include <QWidget>

class QPainter;

// The face of the kit's buttons: a 32-high rounded capsule with a medium
// title, in the primary, danger or plain look, or the disabled look whenever
// the widget (or a control around it) is disabled. Used alone as the label of
// a popover menu so a menu trigger looks like the kit's buttons.
class FormButtonFace : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    enum class Look { Plain, Primary, Danger };

    explicit FormButtonFace(const QString &title = {}, Look look = Look::Plain, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    void setPrimary(bool primary);
    void setDanger(bool danger);
    bool isPrimary() const { return m_primary; }
    bool isDanger() const { return m_danger; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Primary wins over danger.
    static Look lookFor(bool primary, bool danger);
    // `symbol` (an icon name, none when empty) leads the title.
    static QSize sizeFor(const QString &title, const QString &symbol = {});
    static void paint(QPainter &p, const QRectF &rect, const QString &title, Look look, bool enabled,
                      const QPalette &pal, const QString &symbol = {});

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_title;
    bool m_primary = false;
    bool m_danger = false;
};
