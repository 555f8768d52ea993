#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

// The decorative left half of the sign-in screen: a warm yellow gradient with
// two soft white circles and, centred, the application's icon, the name
// "Velmora", the tagline and three feature lines.
class LoginBrandPanel : public QWidget
{
    Q_OBJECT

public:
    explicit LoginBrandPanel(QWidget *parent = nullptr);

    // The application's own icon (also the windows' icon).
    static QIcon appIcon();

    // The three feature lines: symbol and text.
    static const QList<std::pair<QString, QString>> &features();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_icon = nullptr;
    // The icon's shadow, made at the first paint and again when the scale changes.
    QImage m_shadow;
    qreal m_shadowRatio = 0;
};
