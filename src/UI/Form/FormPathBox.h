#pragma once

#include "UI/Form/FormFieldWidth.h"

#include <QWidget>

// A read-only 34-high box showing a value (shortened in the middle) or a
// faint placeholder, on a 3 % fill, with an optional widget at its right end.
class FormPathBox : public QWidget
{
    Q_OBJECT

public:
    FormPathBox(const QString &path, const QString &placeholder, qreal width, QWidget *trailing = nullptr,
              QWidget *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    QString placeholder() const { return m_placeholder; }
    // What the box shows: the path, or the placeholder when the path is empty.
    QString shownText() const { return m_path.isEmpty() ? m_placeholder : m_path; }
    bool showsPlaceholder() const { return m_path.isEmpty(); }
    QWidget *trailing() const { return m_trailing; }
    // Shown as a plain value (a fact that cannot be changed here): the text
    // alone, without the field's fill and border, so it does not pass for
    // something to edit.
    void setPlainValue(bool plain);
    bool isPlainValue() const { return m_plain; }

    QSize sizeHint() const override { return QSize(m_width, 34); }
    QSize minimumSizeHint() const override { return QSize(FormFieldWidth::minimum(m_width), 34); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QString m_path;
    QString m_placeholder;
    int m_width;
    QWidget *m_trailing;
    bool m_plain = false;
};
