#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kiln::test {

// Runs `body` in a child process whose address space may grow by at most `extra` bytes beyond
// what this process maps now, so a test can show that a hostile input is refused without first
// asking for a large amount of memory: in the child such a request fails (std::bad_alloc, a
// null malloc). Returns what `body` returned, the message of the exception it threw, or
// "std::bad_alloc"; "child failed" when the child died. Returns nothing where an address-space
// limit cannot be used (address and thread sanitizers reserve huge shadow mappings): the test
// then skips. The child leaves through _exit, so nothing of the parent's state is torn down
// twice.
//
//   auto outcome = RunUnderMemoryCeiling(256 << 20, [&] { Parse(input); return "parsed"; });
//   if (!outcome) GTEST_SKIP() << "no address-space limit under this sanitizer";
std::optional<std::string> RunUnderMemoryCeiling(std::size_t extra,
                                                 const std::function<std::string()>& body);

}  // namespace kiln::test
