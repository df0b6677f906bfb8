/*
 * Checks how WebLoaderEX turns device memory, processor count and the caller's requests into a
 * buffer size, a write sleep and a segment limit. A table of cases feeds one parameterised test,
 * which sets the device info, calls LoadAssets and reads the choices back through getters. Plain
 * tests cover a refused part limit, status names and file sizes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/TempDir.h"
#include "update/WebLoaderEX.h"

namespace {

using Core::WebLoaderEX;
using Core::WebLoadStatus;

// One table row: device and LoadAssets arguments first, then the three expected results. Rows are
// filled by position, so the field order must match the table.
struct TuningCase {
    std::int32_t memoryMB;
    std::int32_t processors;
    std::int32_t bufferSize;
    std::int32_t sleep;
    bool force;
    std::int32_t maxNumC;
    std::int32_t wantBuffer;
    std::int32_t wantWriteSleep;
    std::int32_t wantMaxSegments;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TuningCase.
void PrintTo(const TuningCase& c, std::ostream* os) {
    *os << c.memoryMB << " MB, " << c.processors << " cpu, buffer " << c.bufferSize << ", sleep "
        << c.sleep << (c.force ? ", forced" : "");
}

class WebLoaderEXTuning : public testing::TestWithParam<TuningCase> {};

TEST_P(WebLoaderEXTuning, ChoosesBufferThrottleAndPartsByMemory) {
    const auto c = GetParam();
    WebLoaderEX loader;
    loader.SetDeviceInfo(c.memoryMB, c.processors);
    loader.LoadAssets("http://127.0.0.1:1/x", "/tmp/unused", nullptr, c.bufferSize, 30, c.sleep,
                      c.force, c.maxNumC);
    EXPECT_EQ(loader.GetBuffSize(), c.wantBuffer);
    EXPECT_EQ(loader.GetWriteSleep(), c.wantWriteSleep);
    EXPECT_EQ(loader.GetMaxSegments(), c.wantMaxSegments);
    // The one-processor row expects a limit of 1, and so no segmenting.
    EXPECT_EQ(loader.GetNeedSegment(), c.wantMaxSegments > 1);
    EXPECT_EQ(loader.GetReadSleep(), c.sleep);
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::Inited);
    EXPECT_TRUE(loader.isLoading());
}

// Without force the requested 4096 bytes are replaced and the part limit of 1 can be exceeded:
// 3000 MB with 6 processors gives 40960 and 5. The forced row gets its own 1000, 7 and 2 back.
INSTANTIATE_TEST_SUITE_P(Memory, WebLoaderEXTuning,
                         testing::Values(TuningCase{1000, 8, 4096, 10, false, 1, 8192, 15, 3},
                                         TuningCase{2000, 8, 4096, 80, false, 1, 12288, 20, 3},
                                         TuningCase{2500, 8, 4096, 10, false, 1, 24576, 2, 4},
                                         TuningCase{2500, 8, 4096, 3, false, 1, 24576, 15, 4},
                                         TuningCase{3000, 6, 4096, 10, false, 1, 40960, 1, 5},
                                         TuningCase{3500, 8, 4096, 0, false, 1, 40960, 0, 5},
                                         TuningCase{10000, 8, 4096, 100, false, 1, 40960, 10, 6},
                                         TuningCase{30000, 8, 4096, 10, false, 1, 40960, 1, 5},
                                         TuningCase{50000, 8, 4096, 10, false, 1, 40960, 1, 7},
                                         TuningCase{0, 8, 4096, 10, false, 1, 40960, 1, 5},
                                         TuningCase{50000, 1, 4096, 10, false, 1, 40960, 1, 1},
                                         TuningCase{50000, 8, 1000, 7, true, 2, 1000, 7, 2}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // Test names must be unique; the sleep value tells the two 2500 MB
                             // rows apart.
                             return std::to_string(c.memoryMB) + "MB_" +
                                    std::to_string(c.processors) + "cpu_sleep" +
                                    std::to_string(c.sleep) + (c.force ? "_force" : "");
                         });

TEST(WebLoaderEXTuning, APartLimitBelowOneIsRefusedAndChangesNothing) {
    WebLoaderEX loader;
    // The limit of 0 must throw before any state changes, so the loader still reads as never
    // started.
    EXPECT_THROW(
        loader.LoadAssets("http://127.0.0.1:1/x", "/tmp/unused", nullptr, 4096, 30, 10, true, 0),
        std::invalid_argument);
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::None);
}

TEST(WebLoaderEXTuning, StatusNamesAreOneCapitalisedWord) {
    EXPECT_EQ(WebLoaderEX::StatusName(404), "NotFound");
    EXPECT_EQ(WebLoaderEX::StatusName(503), "ServiceUnavailable");
    EXPECT_EQ(WebLoaderEX::StatusName(416), "RequestedRangeNotSatisfiable");
    EXPECT_EQ(WebLoaderEX::StatusName(203), "NonAuthoritativeInformation");
    // A code without a name comes back as its digits.
    EXPECT_EQ(WebLoaderEX::StatusName(599), "599");
}

TEST(WebLoaderEXTuning, ExistingFileSizeIsZeroForAMissingFile) {
    EXPECT_EQ(WebLoaderEX::GetExistingFileSize("/nonexistent/kiln/file"), 0);
    kiln::test::TempDir dir;
    EXPECT_EQ(WebLoaderEX::GetExistingFileSize(dir.Write("a", "12345").string()), 5);
}

}  // namespace
