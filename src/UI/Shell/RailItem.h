#pragma once

#include "UI/Pages/Section.h"

#include <QAbstractButton>

#include <optional>

class RailLabel;

// One entry of a rail. A section tile draws a rounded background: the accent
// at 16 % when selected, the primary colour at 6 % while hovered, nothing
// otherwise; its face is the section's symbol (the selected one when
// selected) and title. A plain entry (the rail's "主题" and "退出") has a
// fixed symbol and title and no background. Both show the title as their
// tooltip and a focus ring when reached by the keyboard.
class RailItem : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 10;

    explicit RailItem(Section section, QWidget *parent = nullptr);
    RailItem(const QString &icon, const QString &title, QWidget *parent = nullptr);

    std::optional<Section> section() const { return m_section; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    int badge() const;
    void setBadge(int badge);
    bool hovered() const { return m_hover; }
    RailLabel *label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void init();

    std::optional<Section> m_section;
    RailLabel *m_label = nullptr;
    bool m_selected = false;
    bool m_hover = false;
};
