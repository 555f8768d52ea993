#pragma once

#include <QWidget>

class ChatText;
class FormButton;
class FormInput;
class FormSelect;
class FormTextArea;
class PhraseManagerModel;
class QAbstractButton;
class QLabel;
class QStackedLayout;

// The phrase manager's editor column: without a phrase open, a hint to pick
// or add one; with one, "新增短语" or "编辑短语", its name, category and
// content, and "取消" and "保存" (plus a delete button for a stored phrase).
// "保存" is enabled only with a name and a content that are more than blank
// space, and not while a save runs.
class PhraseEditor : public QWidget
{
    Q_OBJECT

public:
    explicit PhraseEditor(PhraseManagerModel *model, QWidget *parent = nullptr);

    bool showsPlaceholder() const;
    ChatText *headerLabel() const { return m_header; }
    FormInput *titleField() const { return m_title; }
    FormSelect *categoryField() const { return m_category; }
    FormTextArea *contentField() const { return m_content; }
    FormButton *saveButton() const { return m_save; }
    FormButton *cancelButton() const { return m_cancel; }
    QAbstractButton *deleteButton() const { return m_delete; }

Q_SIGNALS:
    void deleteRequested(qint64 id);

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void paintIcons();

    PhraseManagerModel *m_model;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    QLabel *m_icon;
    QWidget *m_form;
    ChatText *m_header;
    QAbstractButton *m_delete;
    FormButton *m_cancel;
    FormButton *m_save;
    FormInput *m_title;
    FormSelect *m_category;
    FormTextArea *m_content;
};
