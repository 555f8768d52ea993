#pragma once

#include "UI/Pages/SheetFrame.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>

class QHBoxLayout;

// A control that opens a destination page in a plain framed sheet (with
// pageClose set for the page, and the sheet's "关闭" button unless the page
// draws its own chrome). Its look in place is the label widget it holds; the
// whole rectangle takes clicks.
class PageLink : public QAbstractButton
{
    Q_OBJECT

public:
    using Destination = std::function<QWidget *()>;

    PageLink(Destination destination, QWidget *label, QWidget *parent = nullptr);

    // The open sheet, or null while closed.
    SheetFrame *sheet() const { return m_sheet; }
    bool isShown() const { return !m_sheet.isNull(); }
    // Opens the sheet (what a click does); returns it.
    SheetFrame *open();
    void closeSheet();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override {}

private:
    Destination m_destination;
    QHBoxLayout *m_layout;
    QPointer<SheetFrame> m_sheet;
};
