#pragma once

#include <QString>

#include <optional>

// The plain-text drag payloads of the quick-reply lists: "phrase:" or
// "qimg:" and the id in decimal. The quick-image popover and its manager
// share theirs, so a tile dragged in one reads the same in the other.
namespace QuickReplyPayload {

inline const QString kPhrasePrefix = QStringLiteral("phrase:");
inline const QString kImagePrefix = QStringLiteral("qimg:");

QString image(qint64 id);
// "qimg:" and a decimal integer (an optional sign, then digits and nothing
// else, within 64 bits); anything else gives nothing.
std::optional<qint64> imageId(const QString &text);

// A decimal integer: an optional "+" or "-", then ASCII digits only.
std::optional<qint64> decimal(QStringView text);

} // namespace QuickReplyPayload
