#pragma once

#include "UI/Form/FormFieldBox.h"
#include "UI/Form/FormFieldWidth.h"

#include <optional>

class FormCounter;
class QPlainTextEdit;

// A multi-line text editor in the kit's field box, exactly `width` by
// `height`, with a placeholder while empty and an optional counter in the
// bottom trailing corner.
class FormTextArea : public FormFieldBox
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    FormTextArea(const QString &placeholder, const QString &text = {}, std::optional<int> limit = std::nullopt,
               qreal height = 120, qreal width = 480, bool mono = false, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    bool isMono() const { return m_mono; }

    QPlainTextEdit *editor() const { return m_editor; }
    FormCounter *counter() const { return m_counter; }

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return QSize(FormFieldWidth::minimum(m_size.width()), m_size.height()); }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QPlainTextEdit *m_editor;
    FormCounter *m_counter = nullptr;
    QSize m_size;
    bool m_mono;
};
