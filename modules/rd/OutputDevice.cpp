/*
 * Turns drawing calls in micrometres into the engine's statements in millimetres, each written
 * through a virtual Op method of the concrete device. Along the way it follows the nesting of
 * device, document, page and sub-page, and records a wrong order without holding the statement
 * back. It also keeps a flag for each object slot: the first drawing into a slot assigns it and
 * later ones compose over it. SetClipDepth opens a frame's slot, Glyphs and DrawPathToSlot fill
 * it, and ComposeChild folds it into the slot below.
 */
#include "rd/OutputDevice.h"

#include "Font/FontSpec.h"
#include "Font/SizedFont.h"
#include "Utility/UT_Matrix.h"
#include "rd/FrameCombination.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace {

// Model lengths are micrometres, the engine's millimetres.
constexpr double kMillimetresPerMicrometre = 0.001;
// Two pi, rounded up in the last digit so that the arc does not end short of its start.
constexpr double kFullTurn = 6.283185308;
// Must stay above 0: growing to 2 * n makes room for slot n only when n is at least 1, which holds
// because slot 0 is there from the start.
constexpr std::size_t kInitialSlots = 10;

double Mm(double micrometres) {
    return micrometres * kMillimetresPerMicrometre;
}

} // namespace

OutputDevice::OutputDevice() : slotFlags_(kInitialSlots, 0) {}

OutputDevice::~OutputDevice() = default;

// Starts the slot afresh: with its flag cleared, the next drawing replaces what an earlier frame
// at this depth left there. With 10 slots, n = 10 grows the vector to 20.
void OutputDevice::SetClipDepth(int32_t n) {
    assert(n >= 0);
    clipDepth_ = n;
    if (static_cast<std::size_t>(n) >= slotFlags_.size()) {
        slotFlags_.resize(2 * static_cast<std::size_t>(n), 0);
    }
    slotFlags_[n] = 0;
}

void OutputDevice::OpDevModeBlock(std::span<const uint8_t>) {}

void OutputDevice::WriteHeader() {
    OpHeader();
}

void OutputDevice::BeginDevice(std::string_view name) {
    OpDevice(name);
    state_ = State::InDevice;
}

void OutputDevice::EndDevice() {
    OpEndDevice();
    state_ = State::AfterDevice;
}

void OutputDevice::BeginDefaultDocument() {
    CheckOutsidePage();
    // An A4 page, already in millimetres, so it does not go through Mm.
    OpDocument(0, 0, 210, 297);
    state_ = State::InDocument;
}

void OutputDevice::BeginDocument(double width, double height) {
    CheckOutsidePage();
    OpDocument(0, 0, Mm(width), Mm(height));
    state_ = State::InDocument;
}

void OutputDevice::EndDocument() {
    CheckOutsidePage();
    OpEndDocument();
    state_ = State::AfterDocument;
}

void OutputDevice::BeginPage(std::string_view name) {
    // The old value is kept in the test, so a block opened correctly later does not hide an
    // earlier mistake.
    blocksBroken_ = blocksBroken_ || state_ != State::InDocument;
    OpPageNamed(name);
    state_ = State::InPage;
    subpageDepth_ = 0;
}

void OutputDevice::EndPage() {
    // A sub-page still open leaves the state at InSubpage, so ending the page then counts as
    // broken.
    blocksBroken_ = blocksBroken_ || state_ != State::InPage;
    OpEndPage();
    // Back in the document, so that another page may follow.
    state_ = State::InDocument;
}

void OutputDevice::BeginSubpage() {
    blocksBroken_ = blocksBroken_ || (state_ != State::InPage && state_ != State::InSubpage);
    OpSubpage();
    state_ = State::InSubpage;
    ++subpageDepth_;
}

void OutputDevice::EndSubpage() {
    OpEndSubpage();
    // An end without a beginning is recorded as broken, and the depth does not fall below 0.
    if (subpageDepth_ == 0) {
        blocksBroken_ = true;
        return;
    }
    // Sub-pages nest: going from depth 2 to 1 stays in a sub-page, and only going from 1 to 0
    // returns to the page.
    if (subpageDepth_-- == 1) {
        state_ = State::InPage;
    }
}

void OutputDevice::CheckOutsidePage() {
    blocksBroken_ = blocksBroken_ || state_ == State::InPage || state_ == State::InSubpage;
}

void OutputDevice::FillPageBackground() {
    // The saved state keeps the zero opacity from reaching whatever is drawn next.
    OpSave();
    OpOpacity(0);
    OpPageFill();
    OpRestore();
}

void OutputDevice::WriteComment(std::string_view text) {
    if (comments_ != 0) {
        OpComment(text);
    }
}

void OutputDevice::MoveTo(const RealPoint& p) {
    OpMove(Mm(p.x), Mm(p.y));
}

void OutputDevice::LineTo(const RealPoint& p) {
    OpLine(Mm(p.x), Mm(p.y));
}

void OutputDevice::SegmentPath(const RealPoint& from, const RealPoint& to) {
    MoveTo(from);
    LineTo(to);
}

void OutputDevice::RectPath(double x, double y, double w, double h) {
    OpRect(Mm(x), Mm(y), Mm(w), Mm(h));
}

void OutputDevice::CurveTo(const RealPoint& p1, const RealPoint& p2, const RealPoint& p3) {
    OpCurve(Mm(p1.x), Mm(p1.y), Mm(p2.x), Mm(p2.y), Mm(p3.x), Mm(p3.y));
}

void OutputDevice::CirclePath(const RealPoint& centre, double radius) {
    OpArc(Mm(centre.x), Mm(centre.y), Mm(radius), 0, kFullTurn);
    OpCloseEdge();
}

// The line starts at the current point, so a MoveTo must come first. Style, width (0.3 mm) and
// colour are set inside the saved state and do not outlast the line.
void OutputDevice::StrokeLineOnPage(const RealPoint& to) {
    OpSave();
    OpDrawStyle("stroked");
    OpStrokeWidth(0.3);
    OpColour(0, 0, 0);
    LineTo(to);
    OpDrawPathOnPage();
    OpRestore();
}

void OutputDevice::ConcatMatrix(const UT_Matrix& m) {
    // The values go column by column, with the translation last: rows (1 0 5) and (0 1 7) are
    // handed over as 1, 0, 0, 1, 5, 7.
    OpConcatMatrix(m.Get(0, 0), m.Get(1, 0), m.Get(0, 1), m.Get(1, 1), m.Get(0, 2), m.Get(1, 2));
}

void OutputDevice::SetFontSizePoints(double points) {
    // Points go to micrometres and then to millimetres: 12 points come to about 4.2 mm.
    OpFontScale(static_cast<float>(points * kMicrometresPerPoint * kMillimetresPerMicrometre));
}

void OutputDevice::SelectFont(std::string_view face, int32_t weight, int32_t italic) {
    FontSpec spec;
    spec.face = std::string(face);
    spec.weight = weight;
    spec.italic = italic;
    // Only the engine's font name is taken from this font; the size of the text is set separately
    // by SetFontSizePoints or SetFontScale.
    const SizedFont font(PointSize(12), spec);
    OpFont(font.GetEngineFontName());
}

void OutputDevice::SetColourBlend(double r0, double g0, double b0, const RealPoint& p0, double r1,
                                  double g1, double b1, const RealPoint& p1) {
    OpColourBlend(r0, g0, b0, Mm(p0.x), Mm(p0.y), r1, g1, b1, Mm(p1.x), Mm(p1.y));
}

void OutputDevice::SetOpacityBlend(double a0, const RealPoint& p0, double a1, const RealPoint& p1) {
    OpOpacityBlend(a0, Mm(p0.x), Mm(p0.y), a1, Mm(p1.x), Mm(p1.y));
}

void OutputDevice::Translate(const RealPoint& p) {
    OpTranslate(Mm(p.x), Mm(p.y));
}

void OutputDevice::SetDash(double on, double off) {
    OpDash(Mm(on), Mm(off));
}

// Unlike SetClipDepth, this leaves the flag's value alone. The reference is good only until the
// vector grows, so don't hold it across a call for a higher slot.
int32_t& OutputDevice::SlotFlag(int32_t n) {
    assert(n >= 0);
    if (static_cast<std::size_t>(n) >= slotFlags_.size()) {
        slotFlags_.resize(2 * static_cast<std::size_t>(n), 0);
    }
    return slotFlags_[n];
}

void OutputDevice::Glyphs(std::span<const uint16_t> codes, std::span<const double> advances) {
    // Besides having nothing to draw, an empty run would make codes.size() - 1 below wrap round to
    // a huge count.
    if (codes.empty()) {
        return;
    }
    // Runs of up to this many letters are converted without allocating.
    constexpr std::size_t kFixedAdvances = 4096;
    std::array<float, kFixedAdvances> fixed;
    std::vector<float> large;
    // The last letter needs no distance after it: 5 codes with 5 advances use the first 4.
    const std::size_t count = std::min(advances.size(), codes.size() - 1);
    float* millimetres = fixed.data();
    if (count > kFixedAdvances) {
        large.resize(count);
        millimetres = large.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        millimetres[i] = static_cast<float>(Mm(advances[i]));
    }
    int32_t& flag = SlotFlag(clipDepth_);
    // The flag is passed as it was before this run, then set, so the first run assigns the slot
    // and the next composes over it.
    OpGlyphs(codes, std::span<const float>(millimetres, count), clipDepth_, flag != 0);
    flag = 1;
}

bool OutputDevice::SlotHoldsObject(int32_t n) const {
    // A slot beyond the vector was not drawn into, so it reads as empty without growing anything.
    return n >= 0 && static_cast<std::size_t>(n) < slotFlags_.size() && slotFlags_[n] != 0;
}

void OutputDevice::DrawPathToSlot() {
    int32_t& flag = SlotFlag(clipDepth_);
    OpDrawPath(clipDepth_, flag != 0);
    flag = 1;
}

void OutputDevice::MarkSlotEmpty(int32_t n) {
    OpSlotEmpty(n);
    // An empty object still counts as held, so later drawing composes over it.
    SlotFlag(n) = 1;
}

void OutputDevice::ComposeChild(FrameCombination* combination, int32_t d) {
    // Set directly, because SetClipDepth would clear the parent's flag and the next drawing would
    // replace what the parent holds. For d = 2, slot 3 is folded into slot 2 and drawing goes on
    // in slot 2.
    clipDepth_ = d;
    // Both slots must hold an object before they are combined, even when the parent or the child
    // drew nothing.
    if (SlotFlag(d) == 0) {
        MarkSlotEmpty(d);
    }
    if (SlotFlag(d + 1) == 0) {
        MarkSlotEmpty(d + 1);
    }
    // Without a combination the mode is 0, which composes the child over the parent.
    if (combination == nullptr || !combination->UsesNamedFunction()) {
        OpCombine(d, d + 1, combination != nullptr ? combination->GetMode() : 0);
        return;
    }
    const CombinationFunction* function =
        combinations_ != nullptr ? combinations_->Lookup(combination->FunctionName()) : nullptr;
    // An unknown name, or no table at all, falls back to composing over, so the child still
    // appears on the page.
    if (function == nullptr) {
        combination->SetDefinitionText("");
        combination->SetFound(0);
        OpCombine(d, d + 1, 0);
        return;
    }
    OpCombineWith(d, d + 1, function->definition, function->name);
}
