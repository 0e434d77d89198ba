/*
 * A refused caption still takes its place in the result, so later ones keep their index.
 */
#include "BrowserTesting/ViewCaptions.h"

#include "br/ThumbnailView.h"

#include <gtest/gtest.h>

std::vector<std::string> Captions(ThumbnailView& view) {
    std::vector<std::string> captions;
    for (int32_t i = 0; i < view.GetCount(); ++i) {
        std::string caption;
        EXPECT_TRUE(view.GetCaption(i, caption)) << i;
        captions.push_back(caption);
    }
    return captions;
}
