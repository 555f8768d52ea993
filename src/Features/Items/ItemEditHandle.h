#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>

// How the item detail's page buttons drive the edit form embedded in its
// first tab: the form registers its save and restore actions and mirrors
// its saving state and error here; the detail's "保存" and "还原" run the
// actions (nothing while none is registered) and its frame shows the state.
// The handle outlives the form and keeps the actions of the last form that
// registered them.
class ItemEditHandle : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<QCoro::Task<void>()>;

    explicit ItemEditHandle(QObject *parent = nullptr);

    bool saving() const { return m_saving; }
    void setSaving(bool saving);
    QString error() const { return m_error; }
    void setError(const QString &error);

    void setSaveAction(Action action) { m_save = std::move(action); }
    void setReloadAction(Action action) { m_reload = std::move(action); }
    bool hasSave() const { return bool(m_save); }
    bool hasReload() const { return bool(m_reload); }

    // Runs the registered action to its end; nothing without one.
    QCoro::Task<void> save();
    QCoro::Task<void> reload();

Q_SIGNALS:
    void changed();

private:
    bool m_saving = false;
    QString m_error;
    Action m_save;
    Action m_reload;
};
