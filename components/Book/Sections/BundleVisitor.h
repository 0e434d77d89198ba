#pragma once

#include <cstdint>

class BookWorkspace;
class Bundle;
class BundleInst;
class BundlePublish;
class PageBundle;

// Walks sections, their collections and the book that holds them: one operation per kind, each
// answering 0 to stop a walk. Every operation does nothing and goes on unless a visitor overrides
// it.
class BundleVisitor {
public:
    virtual ~BundleVisitor() = default;

    virtual int32_t VisitBundle(PageBundle&) { return 1; }
    virtual int32_t VisitCollection(Bundle&) { return 1; }
    virtual int32_t VisitPublished(BundlePublish&) { return 1; }
    virtual int32_t VisitPlaced(BundleInst&) { return 1; }
    virtual int32_t VisitWorkspace(BookWorkspace&) { return 1; }
};
