/*
 * Exercises the static object pool by taking and returning shared pointers, then reading back
 * per-type counts, clear counters and logged errors. Pool and log sink are shared by the whole
 * process, so the fixture empties the pool before and after a test and collects log text in a
 * vector for the length of that test. The record type counts its own clears, which shows that a
 * return reached an object even when the pool did not keep it. The last test runs the same traffic
 * from four threads and checks bounds instead of an exact count.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "core/ObjectPool.h"

namespace {

using Core::ObjectPool;

// Counts clears instead of setting a flag, so a second clear of the same object stays visible.
struct Record : IClear {
    void Clear() override {
        text.clear();
        ++clears;
    }
    std::string text;
    int clears = 0;
};

// Adds only a distinct type identity, which is enough to give it a pool and a cap of its own.
struct SpecialRecord : Record {};

const std::type_index kRecord(typeid(Record));
const std::type_index kSpecial(typeid(SpecialRecord));

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectPool::Clear();
        // The sink captures this, so TearDown must detach it before the fixture is destroyed. The
        // lock is there because pool calls, and so log lines, can come from several threads.
        ObjectPool::Log().Set([this](int level, const std::string& text) {
            std::lock_guard lock(_mutex);
            errors.push_back(std::to_string(level) + ":" + text);
        });
    }
    void TearDown() override {
        ObjectPool::Clear();
        ObjectPool::Log().Set(nullptr);
    }
    std::mutex _mutex;
    std::vector<std::string> errors;
};

TEST_F(ObjectPoolTest, HandsObjectsOutLastInFirstOutAndClearsThemOnReturn) {
    auto a = ObjectPool::GetInstance<Record>();
    auto b = ObjectPool::GetInstance<Record>();
    ASSERT_NE(a, b);
    a->text = "a";
    ObjectPool::ReturnInstance(a);
    ObjectPool::ReturnInstance(b);
    EXPECT_TRUE(a->text.empty());
    EXPECT_EQ(a->clears, 1);
    // b was returned last, so it comes out first; taking a as well brings the count back to 0.
    EXPECT_EQ(ObjectPool::GetInstance<Record>(), b);
    EXPECT_EQ(ObjectPool::GetInstance<Record>(), a);
    EXPECT_EQ(ObjectPool::Count(kRecord), 0u);
}

TEST_F(ObjectPoolTest, EmptyOrClearedPoolMakesANewObjectEveryTime) {
    auto first = ObjectPool::GetInstance<Record>();
    auto second = ObjectPool::GetInstance<Record>();
    EXPECT_NE(first, second);
    ObjectPool::ReturnInstance(first);
    ObjectPool::Clear();
    // first is still held here, so the new object cannot reuse its address and the comparison
    // below means something.
    auto third = ObjectPool::GetInstance<Record>();
    EXPECT_NE(third, first);
}

TEST_F(ObjectPoolTest, ReturningTheSameObjectTwiceWritesOneErrorAndKeepsItOnce) {
    auto a = ObjectPool::GetInstance<Record>();
    ObjectPool::ReturnInstance(a);
    ObjectPool::ReturnInstance(a);
    EXPECT_EQ(ObjectPool::Count(kRecord), 1u);
    // The refused second return still clears the object: two clears, one pooled entry.
    EXPECT_EQ(a->clears, 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "2:ReturnInstance Exists:type=(anonymous namespace)::Record");
}

TEST_F(ObjectPoolTest, PoolIsCappedAt128PerTypeAndDroppedObjectsAreStillCleared) {
    for (std::size_t i = 0; i < ObjectPool::maxNum; ++i) {
        ObjectPool::ReturnInstance(std::make_shared<Record>());
    }
    EXPECT_EQ(ObjectPool::Count(kRecord), 128u);
    auto extra = std::make_shared<Record>();
    ObjectPool::ReturnInstance(extra);
    EXPECT_EQ(ObjectPool::Count(kRecord), 128u);
    EXPECT_EQ(extra->clears, 1);
    EXPECT_EQ(extra.use_count(), 1);  // not kept
    EXPECT_TRUE(errors.empty());
    // Another type has its own cap.
    ObjectPool::ReturnInstance<Record, SpecialRecord>(std::make_shared<SpecialRecord>());
    EXPECT_EQ(ObjectPool::Count(kSpecial), 1u);
}

TEST_F(ObjectPoolTest, NullReturnDoesNothing) {
    ObjectPool::ReturnInstance(std::shared_ptr<Record>());
    EXPECT_EQ(ObjectPool::Count(kRecord), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ObjectPoolTest, GivenTypeSelectsThePoolAndTheMadeType) {
    // The first template argument sets the pointer type handed back, the second the pool that is
    // searched and the type that is built.
    std::shared_ptr<Record> special = ObjectPool::GetInstance<Record, SpecialRecord>();
    EXPECT_NE(std::dynamic_pointer_cast<SpecialRecord>(special), nullptr);
    ObjectPool::ReturnInstance<Record, SpecialRecord>(special);
    EXPECT_EQ(ObjectPool::Count(kSpecial), 1u);
    EXPECT_EQ(ObjectPool::Count(kRecord), 0u);
    EXPECT_NE(ObjectPool::GetInstance<Record>(), special);
    EXPECT_EQ((ObjectPool::GetInstance<Record, SpecialRecord>()), special);

    // An object that is not of the given type is cleared but never kept under it.
    auto plain = std::make_shared<Record>();
    ObjectPool::ReturnInstance<Record, SpecialRecord>(plain);
    EXPECT_EQ(ObjectPool::Count(kSpecial), 0u);
    EXPECT_EQ(plain->clears, 1);
}

TEST_F(ObjectPoolTest, ClearOfOneTypeLeavesTheOthers) {
    ObjectPool::ReturnInstance(std::make_shared<Record>());
    ObjectPool::ReturnInstance<SpecialRecord>(std::make_shared<SpecialRecord>());
    ObjectPool::Clear(kSpecial);
    EXPECT_EQ(ObjectPool::Count(kSpecial), 0u);
    EXPECT_EQ(ObjectPool::Count(kRecord), 1u);
}

TEST_F(ObjectPoolTest, TakingAndReturningFromManyThreadsKeepsThePoolConsistent) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                auto a = ObjectPool::GetInstance<Record>();
                auto b = ObjectPool::GetInstance<Record>();
                a->text = "x";
                ObjectPool::ReturnInstance(a);
                ObjectPool::ReturnInstance(b);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // All objects are back by now and a thread takes two distinct ones per pass, so at least 2
    // exist. A new one is made only when the pool is empty, and four threads hold at most 4 * 2 =
    // 8 at once.
    EXPECT_GE(ObjectPool::Count(kRecord), 2u);
    EXPECT_LE(ObjectPool::Count(kRecord), 8u);
    EXPECT_TRUE(errors.empty());  // no object was ever handed to two takers
}

}  // namespace
