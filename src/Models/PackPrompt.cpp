/*
 * Reads the id, title and content of one prompt object into a PackPrompt.
 */
#include "Models/PackPrompt.h"

#include "Models/Lenient.h"

using namespace Qt::StringLiterals;

PackPrompt PackPrompt::fromJson(const QJsonObject &obj)
{
    PackPrompt p;
    p.id = PJ::integer(obj.value("id"_L1));
    p.title = PJ::str(obj.value("title"_L1));
    p.content = PJ::str(obj.value("content"_L1));
    return p;
}
