#pragma once

#include <cstdint>

class FrameNode;
class PageRenderer;

// Puts out one frame tree through one page renderer: the renderer's page objects are started,
// the tree is walked depth-first in drawing order, every item drawing itself, and the page is
// finished and rendered. Neither the node nor the renderer is owned.
class CallbackBinding {
public:
    CallbackBinding(FrameNode& root, PageRenderer& renderer) : root_(root), renderer_(renderer) {}

    // Runs the output: all three steps always run; 1 only when each answered non-zero.
    int32_t IsReady();

private:
    // A node enters its level, its item draws (a node without an item draws nothing), then
    // each child is walked one level deeper and combined with this node by its entry's named
    // reference.
    void Walk(FrameNode& node, int32_t depth);

    FrameNode& root_;
    PageRenderer& renderer_;
};
