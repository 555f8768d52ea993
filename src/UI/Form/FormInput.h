#pragma once

#include "UI/Form/FormFieldBox.h"
#include "UI/Form/FormFieldWidth.h"

#include <optional>

class FormCounter;
class QLineEdit;

// A one-line text field in the kit's field box (34 high, exactly `width`
// wide), with an optional character counter and unit suffix. The limit is
// advisory: the counter turns red above it and nothing is cut.
class FormInput : public FormFieldBox
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    FormInput(const QString &placeholder, const QString &text = {}, std::optional<int> limit = std::nullopt,
            const QString &suffix = {}, qreal width = 240, Qt::Alignment align = Qt::AlignLeft,
            QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QString suffix() const { return m_suffix; }
    std::optional<int> limit() const { return m_limit; }

    QLineEdit *lineEdit() const { return m_edit; }
    FormCounter *counter() const { return m_counter; }

    QSize sizeHint() const override { return QSize(m_width, 34); }
    QSize minimumSizeHint() const override { return QSize(FormFieldWidth::minimum(m_width), 34); }

Q_SIGNALS:
    // Every change of the text, typed or set.
    void textChanged(const QString &text);
    // Only changes the user typed.
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    void showStartWhenCut();

    QLineEdit *m_edit;
    FormCounter *m_counter = nullptr;
    QString m_suffix;
    std::optional<int> m_limit;
    int m_width;
};
