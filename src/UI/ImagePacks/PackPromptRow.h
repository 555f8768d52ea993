#pragma once

#include "Models/PackPrompt.h"

#include <QWidget>

class GenTextButton;
class FormCheckbox;
class FormText;

// One row of the prompt table: the check box, "#id" in purple, the title
// (or "—"), the prompt on one line (whole in its tooltip), the number of
// images made from it (or "—") and the operations "编辑" and "删除". A double
// click edits. Every text is drawn as written.
class PackPromptRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kColCheck = 44;
    static constexpr int kColNo = 80;
    static constexpr int kColTitle = 170;
    static constexpr int kColCount = 90;
    static constexpr int kColOps = 100;
    static constexpr int kHeight = 46;

    PackPromptRow(const PackPrompt &prompt, bool selected, qint64 imageCount, QWidget *parent = nullptr);

    const PackPrompt &prompt() const { return m_prompt; }
    bool isSelected() const { return m_selected; }
    FormCheckbox *checkbox() const { return m_check; }
    GenTextButton *editButton() const { return m_edit; }
    GenTextButton *deleteButton() const { return m_delete; }
    // The texts of the cells as shown (title, content, count).
    QString titleText() const;
    QString contentText() const;
    QString countText() const;
    FormText *contentCell() const { return m_content; }

Q_SIGNALS:
    void toggled(qint64 id, bool on);
    void editRequested(const PackPrompt &prompt);
    void deleteRequested(const PackPrompt &prompt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    PackPrompt m_prompt;
    bool m_selected;
    FormCheckbox *m_check = nullptr;
    FormText *m_title = nullptr;
    FormText *m_content = nullptr;
    FormText *m_count = nullptr;
    GenTextButton *m_edit = nullptr;
    GenTextButton *m_delete = nullptr;
};
