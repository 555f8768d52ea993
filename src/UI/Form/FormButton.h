#pragma once

#include "UI/Form/FormButtonFace.h"

#include <QPushButton>

#include <functional>

// The kit's button: a plain (bezel-less) button drawn with FormButtonFace. It
// runs its action when pressed; a disabled button runs nothing and shows the
// disabled face. Keyboard shortcuts are attached by the caller: the title is
// shown as it is, an "&" in it included, and makes no Alt shortcut (a folder
// or category name may hold one). Keyboard focus shows as a ring outside the
// button. It is a push button that is never a dialog's default (Return does
// not press it unless the caller says so).
class FormButton : public QPushButton
{
    Q_OBJECT

public:
    using Look = FormButtonFace::Look;

    explicit FormButton(const QString &title = {}, Look look = Look::Plain, std::function<void()> action = {},
                      QWidget *parent = nullptr);

    void setPrimary(bool primary);
    void setDanger(bool danger);
    bool isPrimary() const { return m_primary; }
    bool isDanger() const { return m_danger; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // The title as shown, each "&" shown literally (text() holds it escaped
    // as "&&", so the button registers no mnemonic).
    void setTitle(const QString &title);
    QString title() const;
    // An icon before the title (a symbol name; none when empty).
    void setSymbol(const QString &symbol);
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;

private:
    bool m_primary = false;
    bool m_danger = false;
    QString m_symbol;
    std::function<void()> m_action;
};
