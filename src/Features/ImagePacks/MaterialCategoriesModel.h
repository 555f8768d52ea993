#pragma once

#include "Core/ResultAlert.h"
#include "Models/MaterialCategory.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The material categories manager's state: the categories with the number
// of materials in none, loading, deleting (moving the materials to another
// category first when there are any), and the texts of the manager.
//
// `onChanged` is the caller's action after every change the manager made
// (a category saved in the editor, or deleted): it is awaited after the
// manager's own reload, whether that reload worked or not, and never after
// a failed change. It may run after the manager has closed (the change
// stands on the server), so it guards what it touches itself. Every wait
// checks that the model still exists: a manager closed meanwhile is left
// alone.
class MaterialCategoriesModel : public QObject
{
    Q_OBJECT

public:
    using OnChanged = std::function<QCoro::Task<void>()>;

    // One choice of the delete dialog.
    struct DeleteChoice
    {
        QString title;
        std::optional<qint64> moveTo;
        bool destructive = false;
    };

    explicit MaterialCategoriesModel(OnChanged onChanged, QObject *parent = nullptr);

    const QList<MaterialCategory> &list() const { return m_list; }
    qint64 uncategorized() const { return m_uncategorized; }
    // No load has ended yet (never true again after the first).
    bool isLoading() const { return m_loading; }

    QCoro::Task<void> load();
    QCoro::Task<void> remove(MaterialCategory category, std::optional<qint64> moveTo);
    // What the editor awaits after a save: the reload, then `onChanged`.
    QCoro::Task<void> saved();

    // "还有 N 条素材没有分类，…" ("" while every material has a category).
    QString warningText() const;
    // "N 条素材 · 图片库文件夹 N · 智能体 N · 卡券 N".
    static QString countsLine(const MaterialCategory &category);
    static QString emptyText();
    static QString footerText();
    static QString deleteTitle(const MaterialCategory &category);
    static QString deleteMessage(const MaterialCategory &category);
    // Without materials: "删除" alone (no target). With materials: one move
    // per other category in list order, and no plain deletion; the only
    // category holding materials gets no choice at all.
    QList<DeleteChoice> deleteChoices(const MaterialCategory &category) const;

Q_SIGNALS:
    void changed();
    void alertRaised(const ResultAlert &alert);

private:
    OnChanged m_onChanged;
    QList<MaterialCategory> m_list;
    qint64 m_uncategorized = 0;
    bool m_loading = true;
};
