/*
 * Runs the default box searches through free functions, passing each the document's
 * BoxFilterMode(), so that an override of that mode changes all three searches alike.
 */
#include "ui/document/UI_ViewDocument.h"

#include "ui/document/UI_BoxList.h"

UI_PageItemBox* UI_ViewDocument::FindBoxAt(const UI_BoxList& list, const RealPoint& point) const {
    return UI_FindBoxAt(list, point, BoxFilterMode());
}

UI_PageItemBox* UI_ViewDocument::FindBoxByGuid(const UI_BoxList& list, const UT_Guid& guid) const {
    return UI_FindBoxByGuid(list, guid, BoxFilterMode());
}

UI_PageItemBox* UI_ViewDocument::NextBoxAfterSelected(const UI_BoxList& list) const {
    return UI_NextBoxAfter(list, GetSelectedItem(), BoxFilterMode());
}
