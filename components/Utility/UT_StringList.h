#pragma once

#include "Utility/UT_TypedError.h"

#include <cstddef>
#include <list>
#include <string>
#include <string_view>

// An owning list of strings in the order they were appended, duplicates allowed, with one
// built-in cursor that walks it (search roots, style names, lists of paths). Entries compare
// byte for byte: case matters.
class UT_StringList {
public:
    UT_StringList() = default;
    UT_StringList(const UT_StringList& other);
    UT_StringList(UT_StringList&& other) noexcept;
    UT_StringList& operator=(const UT_StringList& other);
    UT_StringList& operator=(UT_StringList&& other) noexcept;
    virtual ~UT_StringList() = default;

    size_t Count() const { return entries_.size(); }
    UT_TypedError Append(std::string_view text);
    // Removes the first entry equal to the text; succeeds whether or not one was there.
    UT_TypedError Remove(std::string_view text);
    bool Contains(std::string_view text) const;

    // The cursor starts before the first entry; Next steps onto the following entry and returns
    // it, or null once past the last (a further Next starts again at the first). Removing the
    // entry under the cursor steps it back, so the walk goes on with the entry that followed.
    // Copies and assignments put the cursor before the first entry.
    void ResetCursor() { cursor_ = entries_.end(); }
    const std::string* Next();

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    using Entries = std::list<std::string>;
    Entries entries_;
    // end() stands for "before the first entry" as well as "past the last".
    Entries::iterator cursor_ = entries_.end();
};
