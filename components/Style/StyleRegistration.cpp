#include "Style/StyleRegistration.h"

#include "Style/AttributeValue.h"

void RegisterStyleKinds() {
    RegisterAttributeValueKinds();
}
