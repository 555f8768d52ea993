#pragma once

#include <QAbstractButton>

#include <optional>

// One suggested category: a radio mark, the category path (shortened in the
// middle) and, when there is a score, the badge "匹配度 N%" (green from 80).
// `width` × 38; the whole row takes clicks.
class FormCandidateRow : public QAbstractButton
{
    Q_OBJECT

public:
    FormCandidateRow(const QString &path, std::optional<int> score, bool selected, qreal width,
                   QWidget *parent = nullptr);

    QString path() const { return m_path; }
    std::optional<int> score() const { return m_score; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // "匹配度 85%", or empty without a score.
    QString badgeText() const;
    bool badgeIsGreen() const { return m_score && *m_score >= 80; }
    // A 0…1 score as the shown whole percentage, rounded; none for a missing
    // or non-finite score.
    static std::optional<int> percent(std::optional<double> score);

    QSize sizeHint() const override { return QSize(m_width, 38); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    std::optional<int> m_score;
    bool m_selected;
    int m_width;
};
