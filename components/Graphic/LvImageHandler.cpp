/*
 * Opens, measures and copies images through a replaceable table of hook functions, one table for
 * all handlers. A handler keeps the opaque handle that the open hook returned, hands it to the
 * other hooks and closes it before taking another. A hook that is not set is skipped.
 */
#include "Graphic/ImageHandlers.h"

#include "Graphic/PageRenderer.h"

namespace {

// Created on first call, so hooks can be set even while other files' statics are being
// initialised.
LvHooks& Hooks() {
    static LvHooks hooks;
    return hooks;
}

void* OpenThroughHooks(const FileName& file) {
    return Hooks().open != nullptr ? Hooks().open(file) : nullptr;
}

} // namespace

const LvHooks& CurrentLvHooks() {
    return Hooks();
}

void SetLvHooks(const LvHooks& hooks) {
    Hooks() = hooks;
}

LvImageHandler::LvImageHandler(const FileName& file)
    : ImageHandlerKind(file), handle_(OpenThroughHooks(file)) {}

LvImageHandler::LvImageHandler(const LvImageHandler& source) : ImageHandlerKind(source) {
    // Each handler closes its own handle; sharing one would close it twice.
    if (source.handle_ != nullptr && Hooks().duplicate != nullptr)
        handle_ = Hooks().duplicate(source.handle_);
}

LvImageHandler::~LvImageHandler() {
    CloseHandle();
}

void LvImageHandler::AttachFile(const FileName& file) {
    ImageFileHandler::AttachFile(file);
    CloseHandle();
    handle_ = OpenThroughHooks(file);
}

int32_t LvImageHandler::Open() {
    CloseHandle();
    handle_ = OpenThroughHooks(FileName(GetImageFileName().FullPath()));
    return handle_ != nullptr ? 1 : 0;
}

int32_t LvImageHandler::GetInfo(int32_t& a, int32_t& b, double& width, double& height) {
    if (handle_ != nullptr && Hooks().info != nullptr) {
        Hooks().info(handle_, a, b, width, height);
        return 1;
    }
    width = height = kUnreadableImageSize;
    a = b = kUnreadableImageUnits;
    return 0;
}

int32_t LvImageHandler::Draw(Image& image, const Shape& drawn, const Shape& imageRect,
                             const Shape* clip, PageRenderer& renderer, int32_t extra) {
    renderer.DrawLvImage(image, drawn, imageRect, clip, extra);
    return 1;
}

void LvImageHandler::CloseHandle() {
    if (handle_ != nullptr && Hooks().close != nullptr)
        Hooks().close(handle_);
    handle_ = nullptr;
}
