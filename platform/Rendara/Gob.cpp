#include "Rendara/Gob.h"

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

ObjectPool::~ObjectPool() {
    ReleaseAll();
}

RD_Gob* ObjectPool::Adopt(RD_Gob* gob) {
    if (live_.size() >= kMaxObjects) {
        delete gob;
        return nullptr;
    }
    live_.insert(gob);
    held_.push_back(gob);
    gob->refs = 1;
    return gob;
}

void ObjectPool::Hold(RD_Gob* gob) {
    if (gob)
        ++gob->refs;
}

void ObjectPool::Release(RD_Gob* gob) {
    std::vector<RD_Gob*> work;
    if (gob)
        work.push_back(gob);
    while (!work.empty()) {
        RD_Gob* g = work.back();
        work.pop_back();
        if (!g || --g->refs > 0)
            continue;
        CollectOperands(g, work);
        live_.erase(g);
        delete g;
    }
}

void ObjectPool::ReleaseAll() {
    std::vector<RD_Gob*> held;
    held.swap(held_);
    for (RD_Gob* gob : held)
        Release(gob);
}

} // namespace rendara
