#pragma once

#include "Features/ImagePacks/MultiPickSelection.h"
#include "Models/Agent.h"
#include "Models/Card.h"
#include "Models/ImagePack.h"
#include "Models/MaterialCategory.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The material category editor's state: name, description and the three
// link lists (image folders, agents, delivery cards) of a new or an existing
// category, the choices for each list, and the save.
//
// The form is filled once from the category. The folders and the agents
// (the first 100) load together; the enabled cards are gathered page by page
// (100 a page, at most five pages). Linked ids that are not among the
// choices stay in their lists, count in the link text and are sent back.
// Nothing is validated before sending: the server decides. After a save
// went through `onSaved` is awaited before the model reports it done (the
// page then closes). Every wait checks that the model still exists: an
// editor closed meanwhile is left alone.
class MaterialCategoryEditModel : public QObject
{
    Q_OBJECT

public:
    using OnSaved = std::function<QCoro::Task<void>()>;
    enum class Pick { Packs, Agents, Cards };

    static constexpr int kCardPageSize = 100;
    static constexpr int kCardPages = 5;
    static constexpr int kNameLimit = 40;

    MaterialCategoryEditModel(std::optional<MaterialCategory> category, OnSaved onSaved, QObject *parent = nullptr);

    const std::optional<MaterialCategory> &category() const { return m_category; }
    // "编辑分类" or "新建分类".
    QString title() const;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString desc() const { return m_desc; }
    void setDesc(const QString &desc) { m_desc = desc; }
    QList<qint64> ids(Pick pick) const;
    void setIds(Pick pick, const QList<qint64> &ids);

    const QList<ImagePack> &packs() const { return m_packs; }
    const QList<Agent> &agents() const { return m_agents; }
    const QList<Card> &cards() const { return m_cards; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }

    // The link text of a row, and the picker of a list.
    QString summaryText(Pick pick) const;
    static QString pickTitle(Pick pick);
    QList<MultiPickSelection::Option> options(Pick pick) const;

    QCoro::Task<void> loadAll();
    // True when the category was saved (and `onSaved` has run).
    QCoro::Task<bool> save();
    // The body a save sends.
    QJsonObject body() const;

    // "已选 N 个", with the first three known names after "：" and " 等"
    // when there are more; `empty` for no ids.
    static QString summary(const QList<qint64> &ids, const QHash<qint64, QString> &names, const QString &empty);
    static QString cardTypeLabel(const QString &type);

Q_SIGNALS:
    // Choices, link lists, saving or the error changed.
    void changed();

private:
    QHash<qint64, QString> names(Pick pick) const;

    std::optional<MaterialCategory> m_category;
    OnSaved m_onSaved;
    QString m_name;
    QString m_desc;
    QList<qint64> m_packIds;
    QList<qint64> m_agentIds;
    QList<qint64> m_cardIds;
    QList<ImagePack> m_packs;
    QList<Agent> m_agents;
    QList<Card> m_cards;
    bool m_saving = false;
    bool m_loaded = false;
    std::optional<QString> m_error;
};
