#pragma once

#include "UI/Pages/Section.h"

#include <QWidget>

class QLabel;

// What a window shows for a section it builds no screen for (an account's own
// window holds only some sections): the section's title row and, in the
// middle, its symbol, its name and a line saying it cannot be opened in this
// window. It never pretends to be the screen itself.
class SectionPlaceholder : public QWidget
{
    Q_OBJECT

public:
    explicit SectionPlaceholder(Section section, QWidget *parent = nullptr);

    Section section() const { return m_section; }
    // The explanatory line under the section's name.
    static QString notice();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    Section m_section;
    QLabel *m_symbol = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_notice = nullptr;
};
