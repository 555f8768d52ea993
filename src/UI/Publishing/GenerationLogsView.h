#pragma once

#include <QList>
#include <QWidget>

class ListBanner;
class FilterPill;
class GenerationLogCard;
class GenerationLogsModel;
class Spinner;
class TitleBar;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// "AI 生成日志": the server's latest 50 AI generations of scheduled
// publishing as cards, narrowed by the chips 全部, AI 生图 and AI 文案 (on the
// client; a chip never reloads). The page loads once when first shown; the
// refresh button (and F5) loads again. A spinner shows while the first load
// runs, the error in red while nothing is listed, "暂无生成记录" when no
// entry matches.
class GenerationLogsView : public QWidget
{
    Q_OBJECT

public:
    explicit GenerationLogsView(QWidget *parent = nullptr);

    GenerationLogsModel *model() const { return m_model; }

    // Parts, for tests.
    QList<FilterPill *> chips() const { return m_chips; }
    QToolButton *refreshButton() const { return m_refresh; }
    QList<GenerationLogCard *> cards() const { return m_cards; }
    QString overlayText() const;
    bool showsSpinner() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void renderCards();
    void placeOverlay();
    void applyColors();

    GenerationLogsModel *m_model;
    bool m_started = false;
    QList<qint64> m_shownIds;
    TitleBar *m_bar;
    QToolButton *m_refresh;
    QWidget *m_header;
    QList<FilterPill *> m_chips;
    ListBanner *m_banner = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
    QList<GenerationLogCard *> m_cards;
    QWidget *m_overlay;
    Spinner *m_spinner;
    QLabel *m_emptySymbol;
    QLabel *m_overlayText;
};
