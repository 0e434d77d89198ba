/*
 * Reduces the compound file library's result to 1 or 0.
 */
#include "Utility/UT_CompactCompoundFile.h"

#include "CompoundFile/CompoundFile.h"

#include <string>

int CompactCompoundFile(std::string_view path) {
    return CompoundFile::Compact(std::string(path)) == CfResult::Ok ? 1 : 0;
}
