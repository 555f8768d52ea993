#pragma once

#include "UI/Form/FormMenuItem.h"

#include <QAbstractButton>
#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

// The application's drop-down menu: any label widget becomes clickable, and
// a click opens a popover anchored to it with action rows, headers and
// dividers. The popover is exactly `width` wide and as tall as its entries up
// to 380, then scrolls. Choosing an action closes the popover first and then
// runs the action.
class FormMenu : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMaxHeight = 380;

    FormMenu(QList<FormMenuItem> items, qreal width, std::optional<Qt::Edge> arrowEdge, QWidget *label,
           QWidget *parent = nullptr);
    ~FormMenu() override;

    QList<FormMenuItem> items() const { return m_items; }
    void setItems(QList<FormMenuItem> items);
    // Called each time the menu opens, so check marks follow the caller.
    void setItemsProvider(std::function<QList<FormMenuItem>()> provider) { m_provider = std::move(provider); }
    qreal menuWidth() const { return m_width; }
    std::optional<Qt::Edge> arrowEdge() const { return m_edge; }
    QWidget *label() const { return m_label; }

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // The popover while open, else null.
    QFrame *popup() const { return m_popup; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    friend class FormMenuPopup;
    void choose(int index);
    void popupHidden();
    QPoint popupPosition(const QSize &size) const;

    QList<FormMenuItem> m_items;
    std::function<QList<FormMenuItem>()> m_provider;
    qreal m_width;
    std::optional<Qt::Edge> m_edge;
    QWidget *m_label;
    bool m_open = false;
    QPointer<QFrame> m_popup;
};
