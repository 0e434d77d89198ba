/*
 * Runs the style library's registration steps in turn: value kinds, table kinds, attributes, then
 * style runs.
 */
#include "Style/StyleRegistration.h"

#include "Style/AttributeValue.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"

void RegisterStyleKinds() {
    RegisterAttributeValueKinds();
    RegisterStyleTableKinds();
    DefineStyleAttributes();
    RegisterStyleRunKind();
}
