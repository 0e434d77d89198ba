#include "Utility/UT_TypedError.h"

// Out of line so the vtable of the status hierarchy has one home.
UT_Error::~UT_Error() = default;
