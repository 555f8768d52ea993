#pragma once

#include "Platform/TitleBadge.h"
#include "Platform/Notifier.h"

#include <QList>
#include <QStringList>

// A notifier that records what would be shown.
class FakeNotifier : public Notifier
{
    Q_OBJECT

public:
    using Notifier::Notifier;

    void prepare() override { ++prepared; }
    void post(const LocalNotification &n) override { posted.append(n); }
    void click(const QVariantMap &info) { Q_EMIT clicked(info); }

    int prepared = 0;
    QList<LocalNotification> posted;
};

// A badge that records every label it was given.
class FakeBadge : public TitleBadge
{
    Q_OBJECT

public:
    using TitleBadge::TitleBadge;

    void setLabel(const QString &label) override
    {
        m_label = label;
        labels.append(label);
    }
    QString label() const override { return m_label; }

    QStringList labels;

private:
    QString m_label;
};
