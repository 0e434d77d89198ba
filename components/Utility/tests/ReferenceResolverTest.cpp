/*
 * Checks how a resolver hands registered objects to the requesters that ask for them by id. Each
 * Requester writes its answers to a log shared with the fixture, so a test can compare both the
 * answers and their order. A request made before its id is registered gets null at once and the
 * object later; one made afterwards gets the object straight away. The remaining tests use ids
 * that are null or that agree in part of their bits.
 */
#include "Utility/UT_ReferenceResolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Object : UT_Resolvable {};

struct Ref : UT_ResolverReference {
    explicit Ref(UT_ResolverId i) : id(i) {}
    UT_ResolverId GetReferenceId() const override { return id; }
    UT_ResolverId id;
};

// Records every answer as "name:object" (object as its index in `objects`, or "null").
struct Requester : UT_ResolverRequester {
    Requester(std::string n, std::vector<std::string>& l, const std::vector<Object*>& o)
        : name(std::move(n)), log(l), objects(o) {}
    // The object is found by address, so in these tests "0" means a_ and "1" means b_.
    void OnReferenceResolved(const UT_ResolverReference*, UT_Resolvable* object) override {
        std::string what = "null";
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] == object) {
                what = std::to_string(i);
            }
        }
        log.push_back(name + ":" + what);
    }
    std::string name;
    // Both references point into the fixture, so a Requester must not outlive the test that made
    // it.
    std::vector<std::string>& log;
    const std::vector<Object*>& objects;
};

class ResolverTest : public ::testing::Test {
protected:
    Object a_, b_;
    std::vector<Object*> objects_{&a_, &b_};
    std::vector<std::string> log_;
    UT_ReferenceResolver resolver_;
};

TEST_F(ResolverTest, WaitingRequestsAreAnsweredAtRegistrationInOrder) {
    Requester first("first", log_, objects_);
    Requester second("second", log_, objects_);
    const Ref ref(1);
    EXPECT_EQ(resolver_.Resolve(&ref, &first), nullptr);
    EXPECT_EQ(resolver_.Resolve(&ref, &second), nullptr);
    resolver_.Register(1, &a_);
    EXPECT_EQ(log_, (std::vector<std::string>{"first:null", "second:null", "first:0", "second:0"}));
    // A later request is answered once, at once; registering again answers the recorded ones.
    log_.clear();
    Requester late("late", log_, objects_);
    EXPECT_EQ(resolver_.Resolve(&ref, &late), &a_);
    resolver_.Register(1, &b_);
    // "late" does not appear a second time: a request that got its object at once is not recorded
    // for later registrations.
    EXPECT_EQ(log_, (std::vector<std::string>{"late:0", "first:1", "second:1"}));
    EXPECT_EQ(resolver_.IdCount(), 1u);
}

TEST_F(ResolverTest, NullIdsAndSharedBucketsStayApart) {
    Requester r("r", log_, objects_);
    const Ref none(0);
    EXPECT_EQ(resolver_.Resolve(&none, &r), nullptr);
    EXPECT_EQ(resolver_.IdCount(), 0u);
    resolver_.Register(1, &a_);
    // 65 is 1 + 64, so the two ids are equal modulo 64 and must still find different objects.
    resolver_.Register(65, &b_);
    const Ref r1(1), r65(65);
    EXPECT_EQ(resolver_.Resolve(&r1, &r), &a_);
    EXPECT_EQ(resolver_.Resolve(&r65, &r), &b_);
    EXPECT_EQ(log_, (std::vector<std::string>{"r:null", "r:0", "r:1"}));
    EXPECT_EQ(resolver_.IdCount(), 2u);
}

TEST_F(ResolverTest, IdsAreWholeAddresses) {
    // Two addresses that agree in their low 32 bits must not meet.
    const UT_ResolverId low = 0x1234;
    // With 64-bit ids this is 0x10000001234, whose low half equals that of `low`; with 32-bit ids
    // it is 0x1274.
    const UT_ResolverId high =
        sizeof(UT_ResolverId) > 4 ? (UT_ResolverId{1} << 40) | low : low + 64;
    resolver_.Register(low, &a_);
    resolver_.Register(high, &b_);
    EXPECT_EQ(resolver_.Find(low), &a_);
    EXPECT_EQ(resolver_.Find(high), &b_);
    EXPECT_EQ(UT_Resolvable::IdOf(&a_), reinterpret_cast<UT_ResolverId>(&a_));
}

} // namespace
