#pragma once

#include <string>

#include "core/Util.h"

namespace kiln::test {

// The web host's server-status answer for a server in normal service, in its wire form: the
// status member inside an encoded object under "isbos".
inline std::string NormalStatusReply() {
    const std::string inner = "{\"abcdsstatusvwxyq\":\"fghii0klmno\"}";
    return "{\"isbos\":\"" + Util::Encode(inner) + "\"}";
}

}  // namespace kiln::test
