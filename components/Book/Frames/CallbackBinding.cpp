/*
 * Draws a frame tree between the start and the finish of the renderer's page; a failed start
 * doesn't stop the walk, it only turns the answer to 0.
 */
#include "Book/Frames/CallbackBinding.h"

#include "Book/Frames/FrameNode.h"
#include "Book/Items/PageItemInterface.h"
#include "Graphic/PageRenderer.h"

int32_t CallbackBinding::IsReady() {
    const int32_t started = renderer_.ResetObjects();
    Walk(root_, 0);
    const int32_t finished = renderer_.FinishAndRender();
    return started != 0 && finished != 0 ? 1 : 0;
}

void CallbackBinding::Walk(FrameNode& node, int32_t depth) {
    renderer_.SetClipDepth(depth);
    // The roots of page trees stand for no item; their children still draw.
    if (PageItemInterface* item = node.GetItemInterface()) {
        (void)item->Render(renderer_);
    }
    const FrameNodeList& children = node.GetChildList();
    for (int32_t i = 0; i < children.GetCount(); ++i) {
        const FrameNodeListEntryBase& entry = *children.At(i);
        Walk(*entry.GetNode(), depth + 1);
        const IdNameRef& combination = entry.GetNamedRef();
        // Walking the child has set a deeper clip depth, so this node's own depth is passed along
        // explicitly.
        renderer_.ComposeChild(combination.GetId(), combination.GetName(), depth);
    }
}
