#pragma once

#include "Models/Agent.h"

#include <QWidget>

class FormSwitch;
class QHBoxLayout;
class QLabel;

// One agent on the agents list: its name, note and info line (priority,
// linked items, window) and the on/off switch. A click outside the switch
// (or Return) opens its settings; Delete asks to delete it; the context menu
// key or a right click asks for its menu.
class AgentRow : public QWidget
{
    Q_OBJECT

public:
    explicit AgentRow(QWidget *parent = nullptr);

    void setAgent(const Agent &agent);
    const Agent &agent() const { return m_agent; }
    FormSwitch *activeSwitch() const { return m_switch; }
    // The row drawn as chosen (the agent being edited beside the list).
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // A control after the switch (the management page's menu button).
    void addTrailing(QWidget *widget);
    QString infoText() const;
    bool showsDescription() const;

Q_SIGNALS:
    void openRequested();
    void toggleRequested(bool on);
    void deleteRequested();
    void menuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColors();
    void elideTexts();

    Agent m_agent;
    QLabel *m_name;
    QLabel *m_description;
    QLabel *m_info;
    FormSwitch *m_switch;
    bool m_selected = false;
};
