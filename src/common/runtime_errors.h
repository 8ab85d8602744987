#pragma once
// The run-time errors the helper functions raise to their callers, with the
// numbers and texts the screens know.
#include "platform/error.h"

namespace common {

constexpr long InvalidArgumentNumber = 5;

inline platform::Error invalidArgument()
{
    return platform::Error(InvalidArgumentNumber, QStringLiteral("プロシージャの呼び出し、または引数が不正です。"));
}

inline platform::Error overflow()
{
    return platform::Error(platform::err::Overflow, QStringLiteral("オーバーフローしました。"));
}

inline platform::Error typeMismatch()
{
    return platform::Error(platform::err::TypeMismatch, QStringLiteral("型が一致しません。"));
}

inline platform::Error subscriptOutOfRange()
{
    return platform::Error(9, QStringLiteral("インデックスが有効範囲にありません。"));
}

} // namespace common
