/*
 * Checks a list of strings that carries its own cursor. Make fills a list and Walk reads it from
 * the head, so most tests compare plain vectors. Next steps the cursor and returns null once at
 * the end, which is also where copying, assigning and removing entries could lead it astray.
 */
#include "Utility/UT_StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The reset makes the result independent of earlier Next calls, but the walk moves the caller's
// cursor.
std::vector<std::string> Walk(UT_StringList& list) {
    std::vector<std::string> seen;
    list.ResetCursor();
    while (const std::string* entry = list.Next())
        seen.push_back(*entry);
    return seen;
}

UT_StringList Make(std::initializer_list<const char*> entries) {
    UT_StringList list;
    for (const char* entry : entries)
        EXPECT_TRUE(list.Append(entry).IsOk());
    return list;
}

using Entries = std::vector<std::string>;

TEST(StringList, RemoveAndContains) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> entries;
        const char* removed;
        Entries after;
    };
    const Case cases[] = {
        {"only the first of two equal entries", {"a", "b", "a"}, "a", {"b", "a"}},
        {"absent text changes nothing", {"a", "b"}, "c", {"a", "b"}},
        {"case matters", {"Normal"}, "normal", {"Normal"}},
        {"empty list", {}, "a", {}},
        {"the last entry", {"a", "b"}, "b", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UT_StringList list = Make(c.entries);
        const bool present = list.Contains(c.removed);
        // Removing text that is not in the list succeeds too, so the result does not tell whether
        // an entry went.
        EXPECT_EQ(list.Remove(c.removed), UT_TypedError::Ok());
        EXPECT_EQ(Walk(list), c.after);
        EXPECT_EQ(list.Count(), c.after.size());
        // The count falls exactly when the text was there: from 3 to 2 in the first case, and not
        // at all for absent text.
        EXPECT_EQ(present, list.Count() < c.entries.size());
    }
}

TEST(StringList, CopiesOwnTheirEntriesAndStartTheCursorAtTheHead) {
    auto source = std::make_unique<UT_StringList>(Make({"one", "two"}));
    ASSERT_NE(source->Next(), nullptr); // the source's cursor stands on "one"
    UT_StringList copy(*source);
    UT_StringList assigned = Make({"old"});
    ASSERT_NE(assigned.Next(), nullptr);
    assigned = *source;
    // The source is destroyed before the copies are read, so entries shared with it would be left
    // dangling.
    source.reset();

    ASSERT_NE(copy.Next(), nullptr);
    // Both lists had stepped past their first entry before the assignment, yet the walk starts at
    // "one".
    EXPECT_EQ(*assigned.Next(), "one");
    EXPECT_EQ(*assigned.Next(), "two");
    EXPECT_EQ(assigned.Next(), nullptr);
    EXPECT_EQ(Walk(copy), (Entries{"one", "two"}));

    const UT_StringList& same = assigned;
    assigned = same; // self-assignment keeps the entries
    EXPECT_EQ(Walk(assigned), (Entries{"one", "two"}));
    UT_StringList moved(std::move(assigned));
    EXPECT_EQ(Walk(moved), (Entries{"one", "two"}));
}

TEST(StringList, CursorSurvivesRemovals) {
    UT_StringList list = Make({"a", "b", "c"});
    EXPECT_EQ(*list.Next(), "a");
    EXPECT_EQ(*list.Next(), "b");
    EXPECT_TRUE(list.Remove("b").IsOk()); // under the cursor: the walk goes on with "c"
    EXPECT_EQ(*list.Next(), "c");
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(*list.Next(), "a"); // past the end it begins again

    EXPECT_TRUE(list.Remove("a").IsOk()); // the first, under the cursor
    // With the head gone, the cursor stands before the new first entry, so "c" is neither skipped
    // nor lost.
    EXPECT_EQ(*list.Next(), "c");
    EXPECT_TRUE(list.Remove("c").IsOk());
    // An empty list has nowhere to begin again, so Next keeps to null.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace
