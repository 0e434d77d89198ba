#pragma once

#include "rd/OutputDevice.h"

#include <ostream>
#include <string>

// The output device that writes every statement as engine script text to a stream it borrows.
// This is the one place where script text is formed. Numbers are written in fixed-point notation
// with three decimals and a point, whatever the process locale. Every text from the book or the
// printer is made safe for its place: strings are escaped, names, titles and comments lose their
// control characters, a comment cannot close early, and an image path that a string cannot
// carry is drawn as nothing, so no name or path can change what the script does.
class ScriptWriterDevice : public OutputDevice {
public:
    explicit ScriptWriterDevice(std::ostream& out) : out_(&out) {}
    ~ScriptWriterDevice() override;

    void OpDevice(std::string_view name) override;
    void OpEndDevice() override;
    void OpDeviceClass(std::string_view name) override;
    void OpSetDevParamString(std::string_view key, std::string_view value) override;
    void OpSetDevParamDouble(std::string_view key, double value) override;
    void OpSetDevParamInt(std::string_view key, int32_t value) override;
    void OpSetRenderColorSpace(std::string_view name) override;
    void OpEndDeviceClass() override;
    void OpDocument(double x0, double y0, double x1, double y1) override;
    void OpEndDocument() override;
    void OpPageNamed(std::string_view name) override;
    void OpPage() override;
    void OpEndPage() override;
    void OpSubpage() override;
    void OpEndSubpage() override;
    void OpPageFill() override;
    void OpHeader() override;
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
    void OpText(char16_t character) override;
    void OpArc(double cx, double cy, double r, double a0, double a1) override;
    void OpCurve(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void OpRect(double x, double y, double w, double h) override;
    void OpMakeClip() override;
    void OpIntersectClip() override;
    void OpSubpageInClip() override;
    void OpPageSubpageInClip() override;
    void OpImage(std::string_view path, int32_t n, bool compose) override;
    void OpDocumentImage(RdDocumentHeader& document, int32_t n, bool compose) override;
    void OpSetAntialiasing(int32_t n) override;
    void OpGlyphs(std::span<const uint16_t> codes, std::span<const float> advances, int32_t n,
                  bool compose) override;
    void OpDash(double on, double off) override;
    void OpComment(std::string_view text) override;
    void OpSlotEmpty(int32_t n) override;
    void OpCombine(int32_t a, int32_t b, int32_t mode) override;
    void OpCombineWith(int32_t a, int32_t b, std::string_view definition,
                       std::string_view function) override;
    void OpSlotEmpty2(int32_t n) override;
    void OpSlotToPage(int32_t n) override;
    void OpResetObjects() override;
    void OpDrawPath(int32_t n, bool compose) override;
    void OpDevModeBlock(std::span<const uint8_t> bytes) override;
    void OpImageTransformStyle(std::string_view name, int32_t i, int32_t j, int32_t k) override;

private:
    // Writes the line and a line end; nothing once the stream is detached.
    void Line(const std::string& text);

    std::ostream* out_;
};
