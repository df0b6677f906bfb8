/*
 * Checks the parsing of Content-Range headers, the encoding of web forms and the names of web
 * results, all without a network. The range cases run through one table, where each text either
 * parses to exact numbers or is rejected as a whole. The form cases show when a form is sent as
 * URL-encoded text and when it becomes multipart.
 */
#include <gtest/gtest.h>

#include "engine/web/ContentRange.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebResult.h"

using kiln::engine::ContentRange;
using kiln::engine::ParseContentRange;

namespace {

struct RangeCase {
    const char* text;
    bool valid;
    // Compared only when valid is true; the rejected rows leave it at its default.
    ContentRange expected;
};

TEST(WebContentRange, ParsesValidAndRejectsMalformedHeaders) {
    // Both positions count from zero and are inclusive, and -1 stands for an unknown number. So
    // 5-5/6 is one byte, the last of six, while 0-100/100 fails because the last valid position is
    // 99. The range from 0 to 9223372036854775807 fails because its length, last - first + 1, no
    // longer fits in 64 bits.
    const RangeCase cases[] = {
        {"bytes 0-99/1000", true, {0, 99, 1000}},
        {"bytes 100-199/1000", true, {100, 199, 1000}},
        {"  Bytes 5-5/6 ", true, {5, 5, 6}},
        {"bytes 100-199/*", true, {100, 199, -1}},
        {"bytes */1000", true, {-1, -1, 1000}},
        {"bytes 8589934592-8589934599/8589934600",
         true,
         {8589934592LL, 8589934599LL, 8589934600LL}},
        {"", false, {}},
        {"bytes", false, {}},
        {"items 0-9/10", false, {}},
        {"bytes 10-5/100", false, {}},                  // last before first
        {"bytes 0-100/100", false, {}},                 // last past the end
        {"bytes -1-5/100", false, {}},                  // negative
        {"bytes 0-5/100x", false, {}},                  // trailing text
        {"bytes 0-/100", false, {}},                    // missing last
        {"bytes 0 5/100", false, {}},                   // no dash
        {"bytes 0-5", false, {}},                       // no total
        {"bytes */*", false, {}},                       // nothing known
        {"bytes 99999999999999999999-1/2", false, {}},  // overflow
        {"bytes 0-9223372036854775807/*", false, {}},   // a length past the largest number
        {"bytes 1-9223372036854775806/*", true, {1, 9223372036854775806LL, -1}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseContentRange(c.text);
        // Stops the test on a mismatch, so the dereference below never meets an empty optional.
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*parsed, c.expected);
        }
    }
}

TEST(WebContentRange, LengthAndUnsatisfiedForm) {
    // Both ends count: 199 - 100 + 1 = 100.
    EXPECT_EQ(ParseContentRange("bytes 100-199/1000")->Length(), 100);
    EXPECT_FALSE(ParseContentRange("bytes 100-199/1000")->IsUnsatisfied());
    EXPECT_TRUE(ParseContentRange("bytes */1000")->IsUnsatisfied());
    EXPECT_EQ(ParseContentRange("bytes */1000")->Length(), 0);
}

TEST(WebForm, UrlEncodesNamesAndValues) {
    kiln::engine::WebForm form;
    form.AddField("isbos", "YWJj+/=");
    // A space becomes a plus sign, and the accented letter is escaped as its two UTF-8 bytes. The
    // characters ~._- pass unchanged.
    form.AddField("a b", "caf\xC3\xA9&x=1~._-");
    EXPECT_FALSE(form.IsMultipart());
    EXPECT_EQ(form.UrlEncoded(), "isbos=YWJj%2B%2F%3D&a+b=caf%C3%A9%26x%3D1~._-");
}

TEST(WebForm, FilePartMakesTheFormMultipart) {
    kiln::engine::WebForm form;
    // With no file name given, the field name is used in its place.
    form.AddFile("upload", "", "data");
    EXPECT_TRUE(form.IsMultipart());
    EXPECT_EQ(form.GetFields()[0].fileName, "upload");
}

TEST(WebResultName, NamesEveryKind) {
    using kiln::engine::WebResult;
    EXPECT_STREQ(kiln::engine::WebResultName(WebResult::Success), "Success");
    EXPECT_STREQ(kiln::engine::WebResultName(WebResult::ProtocolError), "ProtocolError");
    EXPECT_STREQ(kiln::engine::WebResultName(WebResult::DataProcessingError),
                 "DataProcessingError");
    EXPECT_STREQ(kiln::engine::WebResultName(WebResult::RangeNotHonoured), "RangeNotHonoured");
}

}  // namespace
