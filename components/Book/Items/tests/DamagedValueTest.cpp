// Damaged stored values: every read fails, reports it, and leaves the value as it was. Counts
// and lengths never run past the bytes there are, whatever they say.

#include "Book/Items/FontDescription.h"
#include "Book/Items/FunctionDefinitionRecord.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/ImpositionSettings.h"
#include "PersistentStorage/PersistentStorageError.h"

#include "BookValueTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const UT_TypedError kStreamFailed = PersistentStorageError(PersistentStorageError::StreamFailed);

// Reads into a value that is not the default one and checks that it stays as it was. The
// record's own Read, called by holders that read the version themselves, reports the same.
template <class T>
UT_TypedError ReadIntoPersistent(T value, const std::string& bytes) {
    // The stored form stands in for the value in the comparisons below, so a change to any stored
    // field shows up.
    const std::string before = StoredBytes(value);
    const UT_TypedError status = ReadStoredBytes(bytes, value);
    EXPECT_EQ(StoredBytes(value), before);
    // The version header takes four bytes, with the low byte of the major number at 0 and that of
    // the minor at 2. Shorter input has no full header to split off, and substr(4) would throw on
    // it.
    if (bytes.size() >= 4) {
        value.SetVersion(bytes[0], bytes[2]);
        coll::MemoryBinaryStream in(std::string_view(bytes).substr(4));
        EXPECT_EQ(value.Read(in).GetType(), status.GetType());
        // The version set above must not show in the stored form, or this comparison would fail
        // for a record of an older version.
        EXPECT_EQ(StoredBytes(value), before);
    }
    return status;
}

// Layout type and margins differ from the defaults that WholeSettings stores, so a read that
// assigned some fields before it failed would be noticed.
ImpositionSettings ChangedSettings() {
    ImpositionSettings settings;
    EXPECT_TRUE(settings.SetLayoutType(3));
    settings.SetMargins(1.0, 2.0);
    return settings;
}

// The caller must not drop more bytes than there are: the subtraction is unsigned and would wrap
// to a huge size.
std::string Cut(std::string bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

std::string WholeSettings() {
    ImpositionSettings settings;
    return StoredBytes(settings);
}

} // namespace

TEST(DamagedValueTest, ReadsFailAndChangeNothing) {
    struct Case {
        const char* damage;
        // The read is deferred so that it runs inside the loop, where the trace names the damage
        // if a check in ReadIntoPersistent fails.
        std::function<UT_TypedError()> read;
        UT_TypedError expected;
    };
    const Case cases[] = {
        {"reference without its id",
         [] { return ReadIntoPersistent(IdNameRef(3, "x"), RecordBytes().Version(0, 0).Data()); },
         kStreamFailed},
        {"reference name claiming 0xFFFFFFFF bytes",
         [] {
             // The id is whole and the name claims 4294967295 bytes where three follow, so the
             // length has to be held against what the stream can give.
             return ReadIntoPersistent(IdNameRef(3, "x"), RecordBytes()
                                                              .Version(0, 0)
                                                              .Put(int32_t{1})
                                                              .Put(uint32_t{0xFFFFFFFF})
                                                              .Raw("abc")
                                                              .Data());
         },
         kStreamFailed},
        {"function text length negative",
         [] {
             // The name "g" is whole, and the text has two lengths: its own, here -1, and that of
             // the string after it, here 0. No byte is missing, so the negative length alone must
             // cause the failure.
             return ReadIntoPersistent(FunctionDefinitionRecord("f", "t"), RecordBytes()
                                                                               .Version(0, 0)
                                                                               .Put(uint32_t{1})
                                                                               .Raw("g")
                                                                               .Put(int32_t{-1})
                                                                               .Put(uint32_t{0})
                                                                               .Data());
         },
         kStreamFailed},
        {"function text length beyond the limit",
         [] {
             // The limit is passed by one, while the string behind it is complete with its single
             // byte, so the failure does not come from the stream running out.
             return ReadIntoPersistent(
                 FunctionDefinitionRecord("f", "t"),
                 RecordBytes()
                     .Version(0, 0)
                     .Put(uint32_t{1})
                     .Raw("g")
                     .Put(static_cast<int32_t>(FunctionDefinitionRecord::kMaxTextBytes + 1))
                     .Put(uint32_t{1})
                     .Raw("u")
                     .Data());
         },
         kStreamFailed},
        {"function text string claiming 0xFFFFFFFF bytes",
         [] {
             // Here the text length of 4 agrees with the four bytes present, and the string's own
             // length is the false one.
             return ReadIntoPersistent(FunctionDefinitionRecord("f", "t"),
                                       RecordBytes()
                                           .Version(0, 0)
                                           .Put(uint32_t{1})
                                           .Raw("g")
                                           .Put(int32_t{4})
                                           .Put(uint32_t{0xFFFFFFFF})
                                           .Raw("abcd")
                                           .Data());
         },
         kStreamFailed},
        {"settings cut inside the clip margin",
         [] { return ReadIntoPersistent(ChangedSettings(), Cut(WholeSettings(), 1)); },
         kStreamFailed},
        {"settings of version 1.0 cut inside the orientation",
         [] {
             std::string bytes = WholeSettings();
             bytes[2] = 0; // minor version 0: the record ends after the orientation
             // The sum is 64 and begins with the four bytes of the version header. The cut at 63
             // therefore takes the last byte of the orientation.
             const size_t orientationEnd = 4 + 20 + 4 + 24 + 2 + 8 + 2;
             return ReadIntoPersistent(ChangedSettings(), bytes.substr(0, orientationEnd - 1));
         },
         kStreamFailed},
        {"guide without its position",
         [] {
             VerticalGuideLine guide;
             guide.SetPosition(5.0);
             // Only the four bytes of "half" follow the version, and the record ends before a
             // whole position has been read.
             return ReadIntoPersistent(guide, RecordBytes().Version(0, 0).Raw("half").Data());
         },
         kStreamFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        EXPECT_EQ(c.read().GetType(), c.expected.GetType());
    }
}

// A font description has no version header, so it is tested here directly and not through
// ReadIntoPersistent. The record lacks just its last byte.
TEST(DamagedValueTest, ShortFontRecordFails) {
    FontDescription written;
    written.intValue = 9;
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(written.Write(out).IsOk());
    ASSERT_EQ(out.Data().size(), FontDescription::kStoredBytes);

    FontDescription read;
    read.size = 1.0;
    coll::MemoryBinaryStream in(out.Data().substr(0, FontDescription::kStoredBytes - 1));
    EXPECT_FALSE(read.Read(in).IsOk());
    EXPECT_EQ(read.size, 1.0);
    // The 9 lies whole in the bytes before the cut. Finding the default 0 here shows that values
    // already read are not assigned when a later one fails.
    EXPECT_EQ(read.intValue, 0);
}
