#pragma once

#include "Style/AttributeKind.h"

#include <cstdint>
#include <span>

class Style;

// DefaultStyle: the style named "DefaultStyle", with no table and no parent, that holds the
// default of every defined attribute. It stands at the end of every resolution chain, so an
// attribute that no style sets still has a value.
//
// It is made, with every definition, on the first call, so nothing depends on the order of
// static initialisation; ReleaseDefaultStyle deletes it (at exit, and between tests), and the
// next call makes it afresh.
const Style& GetDefaultStyle();
void ReleaseDefaultStyle();

// One attribute definition: the id and the kind its value is held in.
struct AttributeDefinition {
    uint32_t id;
    AttributeKind kind;
};

// The fifty definitions, in the order they are made.
std::span<const AttributeDefinition> AttributeDefinitions();

// Registers every defined id with its kind in the attribute registry and makes DefaultStyle.
// Called by RegisterStyleKinds(); a repeated call changes nothing.
void DefineStyleAttributes();
