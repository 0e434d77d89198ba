#pragma once

#include <string>
#include <vector>

class ThumbnailView;

// Every caption of a thumbnail view, in index order; a caption the view refuses fails the test.
std::vector<std::string> Captions(ThumbnailView& view);
