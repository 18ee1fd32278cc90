#pragma once
#include <string_view>

#include "platform/rt/user_port.h"

namespace rt {

// The kit's warning message box: warning icon, one OK button, modal to the
// active window, titled "Alert" unless a title is given.
inline void MSGALERT(UserPort& port, std::string_view text, std::string_view title = "Alert") {
    port.alert(text, title);
}

}  // namespace rt
