#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

// The navigation state of one navigation stack: the values pushed onto it,
// bottom first, and whether a screen inside it is in multi-selection mode.
// Screens that do not own a stack find their host's router and push values
// onto its path (a CardKey, a ShopItem, a SettingsRoute, ...); the host shows
// the page of the last value, and going back removes it.
//
// Each stack host owns its router for as long as it is shown; two hosts never
// share one.
class AppRouter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool cardKeySelecting READ cardKeySelecting WRITE setCardKeySelecting NOTIFY cardKeySelectingChanged)

public:
    explicit AppRouter(QObject *parent = nullptr);

    const QVariantList &path() const { return m_path; }
    // Every assignment notifies, as does every push and pop.
    void setPath(QVariantList path);
    void push(const QVariant &value);
    // Removes the last value (the back action); nothing on an empty path.
    void pop();
    bool isEmpty() const { return m_path.isEmpty(); }

    bool cardKeySelecting() const { return m_cardKeySelecting; }
    void setCardKeySelecting(bool on);

Q_SIGNALS:
    void pathChanged();
    void cardKeySelectingChanged();

private:
    QVariantList m_path;
    bool m_cardKeySelecting = false;
};
