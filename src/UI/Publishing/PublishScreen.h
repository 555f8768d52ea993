#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;

// The root of the "发布" section: a column of the five publishing modes
// (单品发布, 批量发布, 定时发布, 发布记录, 生成记录) and the page of the chosen
// mode beside it. Every switch of mode builds that mode's page afresh, so
// nothing typed in another mode survives; the screen starts at 单品发布.
class PublishScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { single, batch, scheduled, logs, gen };
    static constexpr int kColumnWidth = 150;
    static constexpr int kRowHeight = 36;

    // Builds a mode's page; the screen owns what it returns.
    using PageFactory = std::function<QWidget *()>;

    explicit PublishScreen(QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QWidget *page() const { return m_page; }
    QList<QAbstractButton *> modeRows() const { return m_rows; }

    static const QList<Mode> &modes();
    static QString title(Mode mode);
    static QString icon(Mode mode);
    // The page of a mode, by name ("SinglePublishView", ...).
    static QString pageName(Mode mode);
    // Screens register the mode pages here; without one a placeholder names it.
    static void setPageFactory(Mode mode, PageFactory factory);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPage();

    Mode m_mode = Mode::single;
    QWidget *m_column = nullptr;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_page = nullptr;
    QList<QAbstractButton *> m_rows;
};
