#pragma once

#include "CardKeysFixture.h"
#include "FakeServer.h"
#include "ScreenTest.h"

#include "Core/AppRouter.h"
#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeysViewModel.h"
#include "Platform/Appearance.h"
#include "UI/CardKeys/CardKeyBatchBar.h"
#include "UI/CardKeys/CardKeysView.h"
#include "UI/Form/FormButton.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <utility>

// What the batch tests of the card-key list share: the codes they choose,
// what the card-key system got, its answer when every code goes through, and
// the list screen with every key chosen.

// The codes "<prefix>00000", "<prefix>00001", … in that order.
inline QStringList cardKeyBatchCodes(int count, const QString &prefix = QStringLiteral("B-"))
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(prefix + QString::number(i).rightJustified(5, u'0'));
    return out;
}

// The action and the codes of every batch request the card-key system got,
// in order.
inline QList<std::pair<QString, QStringList>> cardKeyBatchRequests(const CardKeysFixture &f)
{
    QList<std::pair<QString, QStringList>> out;
    for (const FakeServer::Request &r : f.cardKeys.externalRequests("POST", "/cards/batch")) {
        QStringList codes;
        for (const QJsonValue &v : r.json().toObject().value("codes").toArray())
            codes.append(v.toString());
        out.append({r.json().toObject().value("action").toString(), codes});
    }
    return out;
}

// The codes of every batch request, per request.
inline QList<QStringList> cardKeyBatchSent(const CardKeysFixture &f)
{
    QList<QStringList> out;
    for (const std::pair<QString, QStringList> &request : cardKeyBatchRequests(f))
        out.append(request.second);
    return out;
}

// The system's answer to a batch request that went through for every code.
inline FakeServer::Response cardKeyBatchDone(const FakeServer::Request &r)
{
    const qint64 n = r.json().toObject().value("codes").toArray().size();
    return FakeServer::Response::json(QJsonObject{{"success", true}, {"succeeded", n}, {"failed", 0}});
}

// On the shown list screen `view` (with its `router`): waits for its first
// rows (three at least) to load, turns selecting on and presses 全选. Empty
// once the bar counts `count` chosen, else what went wrong.
inline QString chooseEveryCardKey(AppRouter &router, CardKeysView &view, int count)
{
    if (!QTest::qWaitFor([&view] { return view.listModel()->rowCount() >= 3; }))
        return QStringLiteral("the list shows %1 rows, not 3").arg(view.listModel()->rowCount());
    if (!QTest::qWaitFor([&view] { return !view.viewModel()->isLoading(); }))
        return QStringLiteral("the list is still loading");
    router.setCardKeySelecting(true);
    CardKeyBatchBar *bar = view.batchBar();
    QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
    const QString expected = QStringLiteral("已选 %1").arg(count);
    if (!QTest::qWaitFor([bar, &expected] { return bar->countLabel()->text() == expected; }))
        return QStringLiteral("the bar counts \"%1\", not \"%2\"").arg(bar->countLabel()->text(), expected);
    return {};
}

// Saves `box` (an alert or a question over the list) in the light or dark
// look as "<name>-light|dark"; empty when it could not be saved.
inline QString captureCardKeyBox(QWidget *box, const QString &name, bool dark)
{
    box->setPalette(dark ? Appearance::darkPalette() : Appearance::lightPalette());
    return ScreenTest::capture(box, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
}
