#pragma once

#include "UI/Form/FormPopover.h"

#include <QAbstractButton>
#include <QPointer>

// The face the date and time fields share, `width` by 32: a symbol, the value
// in tabular digits, on the text background with the 14 % border (accent,
// 1.5 wide, while the picker is open). A click, Space, Return or Down opens
// the picker popover below it; a second click closes it. Subclasses make the
// popover's content and the shown text.
class FormPickerField : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 32;

    ~FormPickerField() override;

    bool isOpen() const { return m_popover != nullptr; }
    void setOpen(bool open);
    // The open popover, else null.
    FormPopover *popover() const { return m_popover; }
    QString shownText() const { return valueText(); }

    QSize sizeHint() const override { return QSize(m_width, kHeight); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void openChanged(bool open);

protected:
    FormPickerField(const QString &symbol, qreal width, QWidget *parent);

    virtual QString valueText() const = 0;
    // The content of a popover about to open, and its width and inset.
    virtual QWidget *makePopoverContent() = 0;
    virtual int popoverWidth() const = 0;

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QString m_symbol;
    int m_width;
    QPointer<FormPopover> m_popover;
};
