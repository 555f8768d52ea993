#pragma once

#include <QPlainTextEdit>

// A label-less text field that shows only a dimmed prompt while empty and
// grows in height with its lines.
class PromptField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PromptField(const QString &prompt = {}, QWidget *parent = nullptr);

    QString prompt() const { return placeholderText(); }
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshColours();
    int heightForContent() const;
};
