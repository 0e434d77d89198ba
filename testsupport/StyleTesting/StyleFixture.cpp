/*
 * Brackets each test: style kinds are registered before it, and afterwards the object registry is
 * reset before the default style is released.
 */
#include "StyleTesting/StyleFixture.h"

#include "FileStorage/ObjectRegistry.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleRegistration.h"

namespace style_testing {

void StyleFixture::SetUp() {
    RegisterStyleKinds();
}

void StyleFixture::TearDown() {
    ObjectRegistry::ResetAllForTest();
    ReleaseDefaultStyle();
}

} // namespace style_testing
