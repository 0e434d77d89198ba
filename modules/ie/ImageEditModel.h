#pragma once

#include "Utility/UT_Notifier.h"

#include <cstdint>
#include <memory>
#include <vector>

class Image;
class ImageEditListener;

// The image being edited and the working copy the editor changes, which goes back into the
// image only when committed; the views listen to it. Events: 0 the image changed; 1 the target
// or the tool changed (the views show it again as it is, without making it anew).
class ImageEditModel : public UT_Notifier {
public:
    static constexpr int32_t kTargetChanged = 1;
    static constexpr int32_t kToolChanged = kTargetChanged;

    ImageEditModel();
    // The listeners still attached forget the model, so that none of them reaches for it later.
    ~ImageEditModel() override;
    ImageEditModel(const ImageEditModel&) = delete;
    ImageEditModel& operator=(const ImageEditModel&) = delete;

    // Keeps the image (borrowed) and makes a fresh working copy of it; none for none.
    void SetImage(Image* image);
    Image* GetImage() const { return image_; }
    Image* GetWorkingImage() const { return working_.get(); }
    int32_t GetMode() const { return mode_; }
    int32_t GetTool() const { return tool_; }
    // A new tool tells kToolChanged, so that the image window's pointer shows it at once; the
    // same tool again tells nothing.
    void SetTool(int32_t tool);
    // The object edited now, compared by identity; a new one tells kTargetChanged, the same
    // one again tells nothing.
    void SetTarget(const void* target);
    const void* GetTarget() const { return target_; }
    void Notify(int32_t event) { NotifyListeners(event); }
    // Whether the edit changed the image since it began.
    void SetChanged(bool changed) { changed_ = changed; }
    bool IsChanged() const { return changed_; }
    // Copies the working copy into the image, puts the tool back to 0 and clears the changed
    // flag; nothing unless both exist.
    void CommitWorkingImage();

private:
    friend class ImageEditListener;

    Image* image_ = nullptr;
    std::unique_ptr<Image> working_;
    int32_t mode_ = 0;
    int32_t tool_ = 0;
    bool changed_ = false;
    const void* target_ = nullptr;
    std::vector<ImageEditListener*> attached_;
};

// A view's link to the model: attached to at most one model at a time.
class ImageEditListener : public UT_Listener {
public:
    ImageEditListener() = default;
    ~ImageEditListener() override;
    ImageEditListener(const ImageEditListener&) = delete;
    ImageEditListener& operator=(const ImageEditListener&) = delete;

    // Leaves the model it was attached to, then listens to this one (none: listens to none).
    void Attach(ImageEditModel* model);
    void Detach();
    ImageEditModel* GetModel() const { return model_; }

private:
    friend class ImageEditModel;

    ImageEditModel* model_ = nullptr;
};
