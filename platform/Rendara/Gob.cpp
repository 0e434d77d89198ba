/*
 * Counts references to graphic objects and frees them when the last one goes. Adopt gives the pool
 * one reference to each object it accepts, Hold adds more, and Release drops one. At zero an
 * object is deleted and its operands' references are dropped through a work list instead of by
 * recursion.
 */
#include "Rendara/Gob.h"

#include "Rendara/Fonts.h"

namespace rendara {

namespace {

// The operands an object holds, for the iterative release.
void CollectOperands(RD_Gob* gob, std::vector<RD_Gob*>& out) {
    switch (gob->kind) {
    case GobKind::Drawn:
        out.push_back(static_cast<DrawnGob*>(gob)->shape);
        break;
    case GobKind::Compose:
        out.push_back(static_cast<ComposeGob*>(gob)->a);
        out.push_back(static_cast<ComposeGob*>(gob)->b);
        break;
    case GobKind::Subpage:
        out.push_back(static_cast<SubpageGob*>(gob)->page);
        break;
    default:
        break;
    }
}

} // namespace

GlyphGob::GlyphGob(RD_Font* f) : RD_Gob(GobKind::Glyphs), font(f) {
    ++font->holders;
}

GlyphGob::~GlyphGob() {
    --font->holders;
}

ObjectPool::~ObjectPool() {
    ReleaseAll();
}

RD_Gob* ObjectPool::Adopt(std::unique_ptr<RD_Gob> gob) {
    if (live_.Size() >= kMaxObjects)
        return nullptr;
    RD_Gob* raw = gob.get();
    held_.push_back(raw);
    // Insert can throw while the unique_ptr still owns the object, so the pointer is taken out of
    // held_ again; otherwise ReleaseAll would later follow a freed one.
    try {
        live_.Insert(raw);
    } catch (...) {
        held_.pop_back();
        throw;
    }
    gob.release();
    raw->refs = 1;
    return raw;
}

void ObjectPool::Hold(RD_Gob* gob) {
    if (gob)
        ++gob->refs;
}

void ObjectPool::Release(RD_Gob* gob) {
    std::vector<RD_Gob*> work;
    Release(gob, work);
}

void ObjectPool::Release(RD_Gob* gob, std::vector<RD_Gob*>& work) {
    if (gob)
        work.push_back(gob);
    while (!work.empty()) {
        RD_Gob* g = work.back();
        work.pop_back();
        if (!g || --g->refs > 0)
            continue;
        // The operands are read before the delete, since their pointers live in the object.
        CollectOperands(g, work);
        live_.Erase(g);
        delete g;
    }
}

void ObjectPool::ReleaseAll() {
    std::vector<RD_Gob*> held;
    held.swap(held_);
    // One list of work for the whole page, not one made for each object.
    std::vector<RD_Gob*> work;
    for (RD_Gob* gob : held)
        Release(gob, work);
}

} // namespace rendara
