#pragma once

// Unit: lengths (micrometres as doubles), angles and the user's unit of length.
#include "Unit/Angle.h"
#include "Unit/Length.h"
#include "Unit/MeasureUnit.h"
#include "Unit/NumberText.h"
