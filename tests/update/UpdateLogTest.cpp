#include <gtest/gtest.h>

#include <string>

#include "update/UpdateLog.h"

namespace {

TEST(UpdateLogTest, FormatReplacesOnlyPlaceholdersNamingAnArgument) {
    struct Case {
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"a={0},b={1}", "a=x,b=y"},
        {"{1}{0}{1}", "yxy"},
        {"{2} {} {x} {", "{2} {} {x} {"},
        {"{01}", "y"},
        // Long digit runs never wrap around to a small index.
        {"{18446744073709551616}", "{18446744073709551616}"},
        {"{18446744073709551617}", "{18446744073709551617}"},
        {"{340282366920938463463374607431768211456}", "{340282366920938463463374607431768211456}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateLog::Format(c.format, {"x", "y"}), c.expected) << c.format;
    }
}

}  // namespace
