#pragma once

#include <QWidget>

class FormText;
class QVBoxLayout;

// A labelled form row: a 112-wide label column (red "*" when required,
// trailing-aligned) beside the content, with an optional hint under it.
class FormRow : public QWidget
{
    Q_OBJECT

public:
    FormRow(const QString &label, bool required, const QString &hint, QWidget *content,
          QWidget *parent = nullptr);
    FormRow(const QString &label, QWidget *content, QWidget *parent = nullptr)
        : FormRow(label, false, QString(), content, parent) {}

    QString label() const { return m_label; }
    bool isRequired() const { return m_required; }
    // A row whose input is required only in some states marks it as they change.
    void setRequired(bool required);
    QWidget *content() const { return m_content; }
    // The hint under the content; null without a hint.
    FormText *hint() const { return m_hint; }

    // The label as drawn (a long one wraps onto further lines).
    QString shownLabel() const;

    static constexpr int kLabelWidth = 112;

private:
    QString m_label;
    bool m_required;
    QWidget *m_content;
    FormText *m_hint = nullptr;
    QWidget *m_labelView = nullptr;
};
