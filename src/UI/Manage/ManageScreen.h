#pragma once

#include "UI/Pages/Section.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ManageCard;
class TitleBar;
class QLabel;
class QPushButton;
class QScrollArea;

// The management hub (the section "管理"): the nine sections reached through
// it as a grid of cards, in the operator's order. A card opens its section;
// cards are reordered by dragging one onto another (it goes in front of that
// card) or with "移到最前"; "恢复默认顺序" forgets the order. The order is the
// setting "mac_manage_order": raw values joined by ",", empty for the default
// order, and nothing else remembers it.
class ManageScreen : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kOrderKey = QStringLiteral("mac_manage_order");
    static constexpr int kColumnMin = 230;
    static constexpr int kColumnMax = 320;
    static constexpr int kSpacing = 14;
    static constexpr int kPadding = 22;
    static constexpr int kMaxContentWidth = 960;

    using Open = std::function<void(Section)>;

    explicit ManageScreen(Open open, QWidget *parent = nullptr);

    // The stored order text.
    static QString orderRaw();
    static void setOrderRaw(const QString &raw);
    // The cards' order for a stored text: the stored sections of the hub in
    // stored order (repeats kept), then the missing ones in default order.
    static QList<Section> ordered(const QString &raw);
    // The stored text after moving `dragged` in front of `target` (to the
    // end when `target` is not listed); the same text when both are one.
    static QString moved(const QString &raw, Section dragged, Section target);
    // A dropped text as a section of the hub, if it names one.
    static std::optional<Section> droppedSection(const QString &text);

    // Moves a card in front of another and stores the order.
    void move(Section dragged, Section target);
    void moveToFront(Section section);
    void resetOrder();
    // Reads the stored order again (also on every show).
    void reload();

    QList<ManageCard *> cards() const { return m_cards; }
    ManageCard *card(Section section) const;
    QPushButton *resetButton() const { return m_reset; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Columns of the grid at the current width.
    int columnCount() const { return m_columns; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void layoutCards();
    void applyColors();

    Open m_open;
    QString m_shownRaw;
    bool m_built = false;
    TitleBar *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_grid = nullptr;
    QLabel *m_hintIcon = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_reset = nullptr;
    QList<ManageCard *> m_cards;
    int m_columns = 1;
};
