#pragma once

#include "UI/Look/CachedImage.h"

#include <QString>

// The round avatar of buyers and seller accounts: the picture at `url`
// filling a circle (bound 900), and until it is there (or when there is none,
// or it cannot be had) a gray circle with the first character of `name`. The
// caller gives it its size.
class AvatarView : public CachedImage
{
    Q_OBJECT

public:
    AvatarView(const QString &url, const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);

    // The first user-perceived character of a name (a Chinese character, a
    // letter, or an emoji with its modifiers); empty for an empty name.
    static QString initial(const QString &name);
    // The placeholder as painting delegates draw it: the gray circle and the
    // initial, inside `rect`, in the colours of `widget`.
    static void paintPlaceholder(QPainter &painter, const QRectF &rect, const QString &name, const QWidget *widget);
    // A whole avatar for painting delegates: the picture (when not null)
    // clipped to a circle, else the placeholder.
    static void paintAvatar(QPainter &painter, const QRectF &rect, const QImage &image, const QString &name,
                            const QWidget *widget);

private:
    QString m_name;
};
