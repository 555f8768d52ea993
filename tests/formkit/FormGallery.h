#pragma once

#include <QWidget>

class FormPage;
class FormSelect;

// Every form-kit control in its states, for looking at and for screenshots.
class FormGallery : public QWidget
{
    Q_OBJECT

public:
    explicit FormGallery(QWidget *parent = nullptr);

    // A dialog page: tabs 基本/高级, an error line, counters, footer 取消/保存,
    // and the text inputs, buttons, notices and link labels.
    static FormPage *dialogPage(QWidget *parent = nullptr);
    // Drop-downs, option lists, cards, radios; `select` receives the
    // three-option drop-down that the screenshot opens.
    static QWidget *selectionPanel(FormSelect **select = nullptr, QWidget *parent = nullptr);
    // Check boxes, check groups, checklists, switch rows and toggle rows.
    static QWidget *checksPanel(QWidget *parent = nullptr);
    // A pushed page and an embedded page side by side (header buttons).
    static QWidget *headerModes(QWidget *parent = nullptr);
    // The finishing of the shared widgets: scroll bars on a list and a text
    // area, keyboard focus on buttons and rows, a password field, primary
    // buttons on the accent, a drop-down to open and rows of a list.
    static QWidget *finishPanel(QWidget *parent = nullptr);
};
