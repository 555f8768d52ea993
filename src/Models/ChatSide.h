#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The small records the tools beside a chat use.

// One order of the buyer the operator is chatting with.
struct CustomerOrder
{
    QString orderNo;
    QString itemTitle;
    QString amount;
    QString status;
    QString placedAt; // already in the display form "yyyy-MM-dd HH:mm"

    const QString &id() const { return orderNo; }
    static CustomerOrder fromJson(const QJsonObject &obj);
    friend bool operator==(const CustomerOrder &, const CustomerOrder &) = default;
};
size_t qHash(const CustomerOrder &o, size_t seed = 0);

// A stored reply text the operator can insert or send.
struct QuickPhrase
{
    qint64 id = 0;
    QString title;
    QString content;
    QString category = QStringLiteral("general"); // the key of its category
    qint64 sortOrder = 0;

    static QuickPhrase fromJson(const QJsonObject &obj);
    friend bool operator==(const QuickPhrase &, const QuickPhrase &) = default;
};
size_t qHash(const QuickPhrase &p, size_t seed = 0);

// A group of quick phrases.
struct QuickPhraseCategory
{
    qint64 id = 0;
    QString key;
    QString name;

    static QuickPhraseCategory fromJson(const QJsonObject &obj);
    // The four categories that exist without the server, ids -1 to -4.
    static const QList<QuickPhraseCategory> &builtIn();
    friend bool operator==(const QuickPhraseCategory &, const QuickPhraseCategory &) = default;
};
size_t qHash(const QuickPhraseCategory &c, size_t seed = 0);

// A stored picture the operator can send.
struct QuickImage
{
    qint64 id = 0;
    QString title;
    QString imageUrl; // absolute or relative to the server

    static QuickImage fromJson(const QJsonObject &obj);
    friend bool operator==(const QuickImage &, const QuickImage &) = default;
};
size_t qHash(const QuickImage &i, size_t seed = 0);
