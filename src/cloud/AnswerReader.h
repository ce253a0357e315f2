#pragma once

#include "ServiceResult.h"

#include <QByteArrayView>

#include <cstddef>

// How an answer's status and body become a call's result, by the envelope's rules (see
// ApiClient). An answer the program cannot read safely fails as malformed rather than counting
// as "no body": it nests deeper than kAnswerNestingLimit, or it is larger than kMaxAnswerBytes.
namespace AnswerReader {

// Lists and objects may nest this deep in an answer. A store keeps an answer's values a few
// levels deeper inside its own envelope, and a store text may nest kJsonNestingLimit deep, so
// whatever an answer brings can be stored and read back. A real answer nests five or six deep.
inline constexpr int kAnswerNestingLimit = 256;

// An answer's body may be this large. A ten-year journal with everyday notes pulls at about
// 0.9 MB and a hundred-year one at about 9 MB; this leaves room for long notes every day.
inline constexpr qsizetype kMaxAnswerBytes = qsizetype(64) << 20;

// Whether lists and objects in `text` nest deeper than `limit`, whether or not it is valid JSON;
// one pass, no recursion.
[[nodiscard]] bool nestsDeeperThan(QByteArrayView text, int limit);

// The outcome of an answer with `status` and `body`.
[[nodiscard]] ServiceResult read(int status, QByteArrayView body);

} // namespace AnswerReader
