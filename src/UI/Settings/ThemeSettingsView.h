#pragma once

#include "Core/ThemeStore.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ColorWell;
class FormSection;
class SegmentedControl;
class FormButton;
class QScrollArea;
class ThemePresetCard;
class ThemePreview;

// The theme page: the appearance mode, a large preview of the theme in force,
// the fourteen presets as cards, six colour pickers that build the custom
// theme, and "恢复默认主题". It keeps no state of its own: every control reads
// and changes the theme store, which stores each change at once, so there is
// no save or cancel. A plain widget; the settings window shows it as its
// "外观" tab.
class ThemeSettingsView : public QWidget
{
    Q_OBJECT

public:
    // The pickers, in order, with the pair of the theme each one edits.
    enum class Pair { Accent, SelfBubble, SelfText, OtherBubble, OtherText, Background };
    static constexpr int kColumnMin = 150;
    static constexpr int kGridSpacing = 12;

    explicit ThemeSettingsView(QWidget *parent = nullptr);
    explicit ThemeSettingsView(ThemeStore &store, QWidget *parent = nullptr);

    ThemeStore &store() const { return *m_store; }

    SegmentedControl *modeControl() const { return m_mode; }
    ThemePreview *preview() const { return m_preview; }
    QList<ThemePresetCard *> presetCards() const { return m_cards; }
    QList<ColorWell *> colorWells() const { return m_wells; }
    // "正在使用自定义配色（深浅色模式共用）", shown only while the custom theme is in use.
    QWidget *customLabel() const { return m_customLabel; }
    bool customLabelShown() const;
    FormButton *resetButton() const { return m_reset; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The preset cards' columns at the current width.
    int columnCount() const;

    // The colour a picker shows for the appearance: the pair of the theme in
    // force (for the background, white/black when the theme has none).
    QColor pickerColor(Pair pair, bool dark) const;
    // What choosing a colour in a picker does.
    void chooseColor(Pair pair, const QColor &color);
    // What "恢复默认主题" does.
    void resetToDefault();

    static QString pickerTitle(Pair pair);

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void render();

    QPointer<ThemeStore> m_store;
    QScrollArea *m_scroll = nullptr;
    SegmentedControl *m_mode = nullptr;
    ThemePreview *m_preview = nullptr;
    QWidget *m_grid = nullptr;
    QList<ThemePresetCard *> m_cards;
    QList<ColorWell *> m_wells;
    QWidget *m_customLabel = nullptr;
    QWidget *m_customRow = nullptr;
    FormSection *m_customSection = nullptr;
    FormButton *m_reset = nullptr;
};
