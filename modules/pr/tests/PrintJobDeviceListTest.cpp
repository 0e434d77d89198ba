// The job's device list: equality by name, removal keeping order, bounds, growth and clearing.

#include "pr/PrintJobDeviceList.h"

#include "rd/ScriptWriterDevice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Checks the device list through entries that carry a name and a number. List equality goes by
// name alone, so the number tells equal entries apart and shows which of them a removal took.
// Values flattens a list into text such as "b2a3c4", so one comparison covers order, names and
// numbers together.
class IntEntry : public PrintJobDeviceEntry {
public:
    IntEntry(std::string name, int32_t value)
        : PrintJobDeviceEntry(std::move(name)), value_(value) {}
    void WriteTo(OutputDevice& device) const override { device.SetIntParam(Name(), value_); }
    int32_t Value() const { return value_; }

private:
    int32_t value_;
};

std::unique_ptr<PrintJobDeviceEntry> Entry(const char* name, int32_t value) {
    return std::make_unique<IntEntry>(name, value);
}

std::string Values(const PrintJobDeviceList& list) {
    std::string text;
    for (int32_t i = 0; i < list.Count(); ++i) {
        // The cast is unchecked and holds because Entry, the source of the lists' contents, makes
        // nothing but IntEntry objects.
        text += list.At(i).Name() + std::to_string(static_cast<IntEntry&>(list.At(i)).Value());
    }
    return text;
}

TEST(PrintJobDeviceListTest, EntriesAreFoundAndRemovedByName) {
    PrintJobDeviceList list;
    list.Append(Entry("a", 1));
    list.Append(Entry("b", 2));
    list.Append(Entry("a", 3));
    list.Append(Entry("c", 4));
    const IntEntry a("a", 0);
    EXPECT_EQ(list.IndexOf(a), 0);
    EXPECT_EQ(list.IndexOf(IntEntry("z", 0)), -1);
    EXPECT_EQ(list.CountEqual(a), 2);

    // Just the first match, a1, leaves the list, and its ownership passes to the caller; a3 stays
    // in place.
    const auto taken = list.Remove(a);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(static_cast<IntEntry&>(*taken).Value(), 1);
    EXPECT_EQ(Values(list), "b2a3c4");
    EXPECT_EQ(list.Remove(IntEntry("z", 0)), nullptr);

    list.Append(Entry("a", 5));
    std::vector<std::unique_ptr<PrintJobDeviceEntry>> removed;
    // The list reads b2 a3 c4 a5 here, so both a3 and a5 move into removed.
    EXPECT_EQ(list.RemoveEqual(a, &removed), 2);
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(Values(list), "b2c4");
    // An entry of the list itself as the one to compare with.
    EXPECT_EQ(list.RemoveEqual(list.At(0)), 1);
    EXPECT_EQ(Values(list), "c4");
    EXPECT_THROW(list.At(1), std::out_of_range);
    EXPECT_THROW(list.At(-1), std::out_of_range);
}

TEST(PrintJobDeviceListTest, GrowsBySixtyFourAndClearsBackToIt) {
    PrintJobDeviceList list;
    EXPECT_EQ(list.Capacity(), 64u);
    // Entries 1 to 64 fill the initial capacity; the 65th adds one more step of 64, giving 128.
    for (int32_t i = 0; i < 65; ++i) {
        list.Append(Entry("e", i));
    }
    EXPECT_EQ(list.Capacity(), 128u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 64u);
}

TEST(PrintJobDeviceListTest, WritesEveryEntryInOrder) {
    PrintJobDeviceList list;
    list.Append(Entry("first", 1));
    list.Append(Entry("second", 2));
    std::ostringstream out;
    ScriptWriterDevice device(out);
    list.WriteAll(device);
    EXPECT_EQ(out.str(), "set_dev_param(\"first\", 1);\nset_dev_param(\"second\", 2);\n");
}

} // namespace
