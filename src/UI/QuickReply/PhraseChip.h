#pragma once

#include <QAbstractButton>
#include <QString>

// A category chip of the phrase picker: the title and the number of phrases
// in a capsule, tinted with the accent while selected.
class PhraseChip : public QAbstractButton
{
    Q_OBJECT

public:
    PhraseChip(const QString &title, const QString &key, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    // The title as written (text() holds it with "&" doubled).
    QString title() const { return m_title; }
    int count() const { return m_count; }
    void setCount(int count);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    QString m_title;
    int m_count = 0;
    bool m_selected = false;
};
