/*
 * Keeps a working copy of a borrowed image and writes it back on commit. Model and listener each
 * point to the other, and whichever is destroyed first clears the survivor's side, so neither
 * reaches for a dead object.
 */
#include "ie/ImageEditModel.h"

#include "Graphic/Image.h"

#include <algorithm>

ImageEditModel::ImageEditModel() = default;

ImageEditModel::~ImageEditModel() {
    for (ImageEditListener* listener : attached_)
        listener->model_ = nullptr;
}

void ImageEditModel::SetImage(Image* image) {
    image_ = image;
    working_.reset();
    if (image != nullptr)
        working_ = std::make_unique<Image>(*image);
}

void ImageEditModel::SetTool(int32_t tool) {
    if (tool == tool_)
        return;
    tool_ = tool;
    NotifyListeners(kToolChanged);
}

void ImageEditModel::SetTarget(const void* target) {
    if (target == target_)
        return;
    target_ = target;
    NotifyListeners(kTargetChanged);
}

void ImageEditModel::CommitWorkingImage() {
    if (image_ == nullptr || !working_)
        return;
    image_->Copy(*working_);
    // Set directly, so unlike SetTool this tells the listeners nothing.
    tool_ = 0;
    changed_ = false;
}

ImageEditListener::~ImageEditListener() {
    Detach();
}

void ImageEditListener::Attach(ImageEditModel* model) {
    // Detaching first, even from the same model, keeps this listener in attached_ at most once,
    // which the single erase in Detach relies on.
    Detach();
    model_ = model;
    if (model != nullptr) {
        model->attached_.push_back(this);
        model->AddListener(this);
    }
}

void ImageEditListener::Detach() {
    if (model_ == nullptr)
        return;
    model_->RemoveListener(this);
    auto& attached = model_->attached_;
    attached.erase(std::find(attached.begin(), attached.end(), this));
    model_ = nullptr;
}
