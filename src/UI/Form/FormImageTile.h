#pragma once

#include <QWidget>

class CachedImage;
class QAbstractButton;

// One picture of the image fields: 72 × 72, rounded, grey while it loads,
// the remove button at its top-right corner and, on the cover, "首图" along
// the bottom.
class FormImageTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 72;

    FormImageTile(const QString &url, bool cover, QWidget *parent = nullptr);

    QString url() const;
    bool isCover() const { return m_cover; }
    bool showsCoverLabel() const { return !m_coverLabel->isHidden(); }
    void setCover(bool cover);
    QAbstractButton *removeButton() const { return m_remove; }
    CachedImage *image() const { return m_image; }

    QSize sizeHint() const override { return QSize(kSide, kSide); }

Q_SIGNALS:
    void removeRequested();

private:
    CachedImage *m_image;
    QWidget *m_coverLabel;
    QAbstractButton *m_remove;
    bool m_cover;
};
