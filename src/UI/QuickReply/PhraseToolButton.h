#pragma once

#include <QColor>
#include <QPalette>
#include <QToolButton>

#include <functional>

// A borderless icon button of the phrase manager ("+", the trash): the
// symbol in a colour taken from the palette (primary unless given), dimmed
// while disabled, redrawn when the appearance changes; a tooltip that is
// also its accessible name.
class PhraseToolButton : public QToolButton
{
    Q_OBJECT

public:
    using ColorFn = std::function<QColor(const QPalette &)>;

    PhraseToolButton(const QString &symbol, const QString &help, ColorFn color = {}, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retint();

    QString m_symbol;
    ColorFn m_color;
};
