#pragma once

#include "Core/CancelToken.h"
#include "Models/MaterialCategory.h"

#include <QJsonObject>
#include <QList>

#include <optional>

#include <QCoroTask>

// The material categories: their list with the number of materials in none,
// and putting materials into one. The answer must be a JSON object
// ("数据解析失败" otherwise); "success" false (or 0) fails with the server's
// "message", or the operation's own text when that is empty.
namespace API {

struct MaterialCategoryList
{
    QList<MaterialCategory> list; // the server's order
    qint64 uncategorized = 0;     // materials without a category
};

// The categories; "加载分类失败" when refused without a message.
QCoro::Task<MaterialCategoryList> materialCategories(CancelToken cancel = {});

// Puts the materials into the category; the number the server says it
// assigned (0 when it does not say). "归类失败" when refused without a
// message.
QCoro::Task<qint64> assignMaterialCategory(QList<qint64> materialIds, qint64 categoryId, CancelToken cancel = {});

// Deletes the category; with `moveTo` its materials go into that category
// first. "删除失败" when refused without a message; an empty 2xx answer is
// success.
QCoro::Task<void> deleteMaterialCategory(qint64 categoryId, std::optional<qint64> moveTo, CancelToken cancel = {});

// Saves a category: PUT to its own path with `id`, POST of a new one
// without. The body goes unchanged. A 2xx with an empty body is success;
// any other answer must be a JSON object ("数据解析失败" otherwise), and
// "success" false fails with its "message", or "保存失败" when that is empty.
// Its "data" is not used.
QCoro::Task<void> saveMaterialCategory(std::optional<qint64> id, QJsonObject body, CancelToken cancel = {});

} // namespace API
