#pragma once
// The line key of a voucher line: the entry user "MOTOR" followed by an
// eight-character counter, one more than the highest counter among that
// user's lines.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/ado.h"

namespace dalvo {

inline constexpr std::string_view kEntryUser = "MOTOR";
inline constexpr std::string_view kFirstCounter = "10000000";

// The fixed query for the highest counter of the entry user's lines; its
// result is in column wmtv.
inline constexpr std::string_view kLineKeyQuery =
    "SELECT max(right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ";

// The counter that follows `highest` (the query's wmtv): "10000000" when it is
// missing or sorts before "10000000", else its last eight characters read as a
// number plus one, padded on the right with "0" to eight characters. Empty
// when that number would pass 99999999: cutting it to eight characters would
// give back a key that is already taken.
std::optional<std::string> nextLineCounter(const ado::Value& highest);

}  // namespace dalvo
