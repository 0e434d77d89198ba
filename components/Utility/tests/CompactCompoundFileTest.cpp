/*
 * Builds a compound file with one 5000-byte stream, compacts it in place, and opens it again to
 * see that the stream is still listed at full size. The same path is then overwritten with plain
 * text to check the refusal. A return of 1 means the file was compacted, and 0 means it was not.
 */
#include "Utility/UT_CompactCompoundFile.h"

#include "CompoundFile/CompoundFile.h"
#include "Utility/UT_Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CompactCompoundFile, KeepsTheContentAndReportsFailure) {
    const std::string path = GetTempFileName();
    ASSERT_FALSE(path.empty());
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(path, CfReadWrite | CfCreate, root), CfResult::Ok);
        std::shared_ptr<CfStream> stream;
        ASSERT_EQ(root->CreateStream(u"Data", CfReadWrite, stream), CfResult::Ok);
        const std::string bytes(5000, 'q');
        size_t written = 0;
        const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size());
        ASSERT_EQ(stream->Write(view, written), CfResult::Ok);
        // The stream is let go before the commit, and the storage at the end of this block, so the
        // test holds neither during compaction.
        stream.reset();
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    EXPECT_EQ(CompactCompoundFile(path), 1);
    std::shared_ptr<CfStorage> root;
    ASSERT_EQ(CompoundFile::Open(path, CfRead, root), CfResult::Ok);
    std::vector<CfStat> children;
    ASSERT_EQ(root->Enumerate(children), CfResult::Ok);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].size, 5000u);
    // Releases the reader before the path is overwritten with text.
    root.reset();

    // Not a compound file: refused, and left byte for byte as it was.
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a compound file"; }
    const std::vector<char> before = ReadAll(path);
    // The bytes are read before and after, so a partial rewrite would show.
    EXPECT_EQ(CompactCompoundFile(path), 0);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(CompactCompoundFile(path + ".missing"), 0);
    unlink(path.c_str());
}

} // namespace
