// The "{n}" format routines of the logs and of the update addresses.
// Input: the format, then up to three arguments, each ending at a NUL byte.
#include <string>
#include <vector>

#include "core/Logger.h"
#include "fuzz/FuzzSupport.h"
#include "update/UpdateLog.h"
#include "update/VersionMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Input input(data, size);
    const std::string format = input.Text('\0');
    std::vector<std::string> args;
    for (int i = 0; i < 3; ++i) args.push_back(input.Text('\0'));
    (void)UpdateLog::Format(format, {args[0], args[1], args[2]});
    (void)Logger::Format(format, args);
    (void)Logger::Format(format, {});
    (void)Core::VersionMgr::FormatUrl(format, args);
    return 0;
}
