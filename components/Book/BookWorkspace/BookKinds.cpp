/*
 * Calls the registration function of each family of kinds in turn and keeps no state of its own; a
 * new family needs its call added here.
 */
#include "Book/BookWorkspace/BookKinds.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Items/GuideLine.h"
#include "Graphic/ImageHandlers.h"
#include "Shape/Shape.h"
#include "Shape/ShapeOutline.h"
#include "Style/StyleRegistration.h"
#include "Typesetter/TypesettingAttributes.h"
#include "Workspace/WorkSpaceItem.h"

void RegisterBookKinds() {
    RegisterStyleKinds();
    RegisterShapeKinds();
    RegisterOutlineKinds();
    RegisterAllPageItemKinds();
    RegisterGuideLineKinds();
    RegisterTypesettingKind();
    RegisterImageHandlerKinds();
    RegisterWorkSpaceItemKinds();
}
