#include "CompoundFile/CompoundFile.h"

#include <gtest/gtest.h>

TEST(CompoundFileSmoke, CreateWriteRead) {
    std::shared_ptr<CfStorage> root;
    const std::string path = ::testing::TempDir() + "cf-smoke.cfb";
    ASSERT_EQ(CompoundFile::Create(path, CfReadWrite | CfShareExclusive | CfCreate, root),
              CfResult::Ok);
    std::shared_ptr<CfStream> s;
    ASSERT_EQ(root->CreateStream(u"Data", CfReadWrite | CfShareExclusive | CfCreate, s),
              CfResult::Ok);
    size_t n = 0;
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_EQ(s->Write(bytes, n), CfResult::Ok);
    s.reset();
    ASSERT_EQ(root->Commit(), CfResult::Ok);
    root.reset();
    ASSERT_EQ(CompoundFile::Open(path, CfRead | CfShareExclusive, root), CfResult::Ok);
    ASSERT_EQ(root->OpenStream(u"data", CfRead | CfShareExclusive, s), CfResult::Ok);
    EXPECT_EQ(s->Size(), 3u);
}
