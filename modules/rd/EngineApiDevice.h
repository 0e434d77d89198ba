#pragma once

#include "Rendara/Rendara.h"
#include "rd/OutputDevice.h"

#include <string>
#include <vector>

// The output device that performs every statement at once through the engine's calls instead
// of writing script text. It builds the engine objects of one page into the page object held by
// its owner (the page holder); the owner renders that object at the end. The object slots are
// the script's ob[n], the empty object its `dummy`, the clip its `clipOb`.
//
// Where it differs from the script writer: the reset draws a unit rectangle as the empty object
// and fills the page white; the engine device opens with the document, after the parameters set
// before it; an engine document in an image frame draws nothing (its slot keeps what it held), and
// a named frame combination composes "over", since neither has a direct call. Numbers go to the
// engine with the script's three decimals, so both routes draw the same pixels.
class EngineApiDevice : public OutputDevice {
public:
    // The holder is borrowed and outlives the device.
    explicit EngineApiDevice(RD_gob* pageHolder);
    ~EngineApiDevice() override;

    void SetClipDepth(int32_t n) override;
    void OpDevice(std::string_view name) override;
    void OpEndDevice() override {}
    void OpDeviceClass(std::string_view name) override;
    void OpSetDevParamString(std::string_view key, std::string_view value) override;
    void OpSetDevParamDouble(std::string_view key, double value) override;
    void OpSetDevParamInt(std::string_view key, int32_t value) override;
    void OpSetRenderColorSpace(std::string_view name) override;
    void OpEndDeviceClass() override {}
    void OpDocument(double x0, double y0, double x1, double y1) override;
    void OpEndDocument() override {}
    void OpPageNamed(std::string_view) override {}
    void OpPage() override {}
    void OpEndPage() override;
    void OpSubpage() override {}
    void OpEndSubpage() override {}
    void OpPageFill() override;
    void OpHeader() override {}
    bool DetachStream() override;
    void OpNothing() override {}
    void OpSave() override;
    void OpRestore() override;
    void OpLine(double x, double y) override;
    void OpDrawStyle(std::string_view name) override;
    void OpLineCapStyle(std::string_view name) override;
    void OpMove(double x, double y) override;
    void OpCloseEdge() override;
    void OpFinishEdge() override;
    void OpDrawPathOnPage() override;
    void OpSubpageOnPage() override;
    void OpResetFontMatrix() override;
    void OpConcatMatrix(double a, double b, double c, double d, double tx, double ty) override;
    void OpFontScale(double size) override;
    void OpFontRotate(double angle) override;
    void OpScale(float sx, float sy) override;
    void OpFont(std::string_view name) override;
    void OpStrokeWidth(double width) override;
    void OpColour(double r, double g, double b) override;
    void OpColourBlend(double r0, double g0, double b0, double x0, double y0, double r1, double g1,
                       double b1, double x1, double y1) override;
    void OpOpacity(double a) override;
    void OpOpacityBlend(double a0, double x0, double y0, double a1, double x1, double y1) override;
    void OpOpacityEdgeBlend(double a0, double a1) override;
    void OpTranslate(double x, double y) override;
    void OpText(char16_t) override {}
    void OpArc(double cx, double cy, double r, double a0, double a1) override;
    void OpCurve(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void OpRect(double x, double y, double w, double h) override;
    void OpMakeClip() override;
    void OpIntersectClip() override;
    void OpSubpageInClip() override {}
    void OpPageSubpageInClip() override {}
    void OpImage(std::string_view path, int32_t n, bool compose) override;
    void OpDocumentImage(RdDocumentHeader& document, int32_t n, bool compose) override;
    void OpSetAntialiasing(int32_t n) override;
    void OpGlyphs(std::span<const uint16_t> codes, std::span<const float> advances, int32_t n,
                  bool compose) override;
    void OpDash(double on, double off) override;
    void OpComment(std::string_view) override {}
    void OpSlotEmpty(int32_t n) override;
    void OpCombine(int32_t a, int32_t b, int32_t mode) override;
    void OpCombineWith(int32_t a, int32_t b, std::string_view definition,
                       std::string_view function) override;
    void OpSlotEmpty2(int32_t n) override { OpSlotEmpty(n); }
    void OpSlotToPage(int32_t n) override;
    void OpResetObjects() override;
    void OpDrawPath(int32_t n, bool compose) override;
    void OpImageTransformStyle(std::string_view, int32_t, int32_t, int32_t) override {}

    // The engine object of slot n (none for a slot never filled).
    RD_gob SlotObject(int32_t n) const;
    size_t ObjectCapacity() const { return objects_.size(); }

private:
    RD_gob& Object(int32_t n);
    // Puts the object into slot n, or over what the slot holds.
    void Store(RD_gob object, int32_t n, bool compose);
    RD_gob& Page() { return *pageHolder_; }
    // Gives back every reference the slots took on the empty object.
    void ReleaseDummy();

    RD_gob* pageHolder_;
    std::vector<RD_gob> objects_;
    RD_gob dummy_ = nullptr;
    // Each slot set empty holds a reference of its own; all go when the page ends.
    int32_t dummyReferences_ = 0;
    RD_gob clip_ = nullptr;
    std::string deviceName_;
    std::string deviceClassName_;
    // A glyph run's advances as the engine takes them.
    std::vector<float> advances_;
};
