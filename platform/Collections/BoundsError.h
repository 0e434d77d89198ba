#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace coll {

// Raised by a container asked for an element at an index it does not hold. Callers that can be
// given an outside index check it first; this is the guard for a caller's mistake.
class BoundsError : public std::out_of_range {
public:
    BoundsError(size_t index, size_t count)
        : std::out_of_range("index " + std::to_string(index) + " not below count " +
                            std::to_string(count)),
          index_(index), count_(count) {}

    size_t Index() const { return index_; }
    size_t Count() const { return count_; }

private:
    size_t index_;
    size_t count_;
};

} // namespace coll
