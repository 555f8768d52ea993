#pragma once

#include "Core/ListLoad.h"
#include "Models/Publish.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The AI generation log ("AI 生成日志"): the server's first page (50
// entries), narrowed by kind on the client. Loads keep the rules every list
// shares (ListLoad): the newest load decides the list and the error (older
// answers are dropped); a failed load keeps the list (always of the same
// query) with its error beside it, and one that failed for want of an answer
// loads again when the server answers.
class GenerationLogsModel : public QObject
{
    Q_OBJECT

public:
    explicit GenerationLogsModel(QObject *parent = nullptr);

    const QList<GenerationLogItem> &logs() const { return m_logs; }
    bool isLoading() const { return m_load.loading(); }
    std::optional<QString> error() const { return m_load.error(); }
    QString filter() const { return m_filter; }
    // "" (全部), "image" or "copy"; never reloads.
    void setFilter(const QString &filter);
    // The entries of the chosen kind (exact comparison), in order.
    QList<GenerationLogItem> shown() const;

    QCoro::Task<void> load();

    // What the list area shows over the cards.
    enum class Overlay { None, Spinner, Error, Empty };
    Overlay overlay() const;

    // An image row: the type is exactly "image".
    static bool isImage(const GenerationLogItem &item);
    // The summary is a path on the server ("static/…" or "/static/…").
    static bool isServerPath(const QString &summary);
    // The row shows a thumbnail: an image row with a server path.
    static bool showsThumbnail(const GenerationLogItem &item);
    // "AI 生图" or "AI 文案".
    static QString kindLabel(const GenerationLogItem &item);
    // "成功", "失败", else "执行中" (exact comparison).
    static QString statusText(const QString &status);
    static QColor statusColor(const QString &status);
    // The channel and the model that are not empty, joined by " · ".
    static QString channelLine(const GenerationLogItem &item);
    // The thumbnail address of a server path, 200 pixels wide.
    static QString thumbnailURL(const QString &summary);
    // What a picture's row reads: the picture's file name ("gen-105.png"),
    // not the server path it is stored under; the path itself when it names
    // no file.
    static QString pictureName(const QString &summary);

Q_SIGNALS:
    void changed();

private:
    QList<GenerationLogItem> m_logs;
    QString m_filter;
    ListLoad m_load;
};
