#pragma once

#include "UI/Pages/Section.h"

#include <QWidget>

class QLabel;

// What the root view shows for a section whose screen is not part of the
// application yet: the section's title row and, in the middle, its symbol,
// its name and a line saying that the screen is still to come. It never
// pretends to be the screen itself.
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
