#pragma once

#include "Core/ResultAlert.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

// The prompt editor's load and save of one agent's four prompts (通用, 售前,
// 售后, 风控). The texts themselves live in the editor; this model fetches
// them, sends all four in one request, and says how each ended.
class PromptEditorModel : public QObject
{
    Q_OBJECT

public:
    using OnSaved = std::function<QCoro::Task<void>()>;

    struct Stage
    {
        QString label;
        QString hint;
    };
    static const QList<Stage> &stages();
    struct Variable
    {
        QString label;
        QString token;
    };
    static const QList<Variable> &variables();
    // 通用：所有阶段都会参考 · 12 字 · 支持 Markdown
    static QString caption(int stage, qsizetype count);

    PromptEditorModel(qint64 agentId, OnSaved onSaved, QObject *parent = nullptr);

    qint64 agentId() const { return m_agentId; }
    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    std::optional<ResultAlert> alert() const { return m_alert; }
    void clearAlert();

    // Fetches the agent; emits loaded() with its four prompts.
    QCoro::Task<void> load();
    // Sends the four texts; on success emits savedTexts(tag) before awaiting
    // `onSaved`, then shows "已保存". Does nothing while loading or saving.
    QCoro::Task<void> save(QStringList texts, int tag);

Q_SIGNALS:
    void changed();
    void alertRaised();
    void loaded(const QStringList &texts);
    void savedTexts(int tag);

private:
    void raise(const QString &title, const QString &message, ResultAlert::Outcome outcome);

    qint64 m_agentId;
    OnSaved m_onSaved;
    bool m_loading = true;
    bool m_loaded = false;
    bool m_saving = false;
    std::optional<ResultAlert> m_alert;
};
