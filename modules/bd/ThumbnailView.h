#pragma once

#include "Utility/UT_Notifier.h"

#include <cstdint>
#include <string>

// The model of a thumbnail grid: how many entries, which one is current, and what each is
// called. It listens to what it shows and tells its own listeners of changes.
class ThumbnailView : public UT_Listener, public UT_Notifier {
public:
    virtual int32_t GetCount() { return 0; }
    virtual bool GetNoun(std::string& out);
};
