#pragma once

// Book: the book model. Page items and their factory, connections between items, the values a
// book stores beside its items (placements, font descriptions, imposition settings, guides,
// function definitions), and BookError (domain 1) for the model's failures.

#include "Book/BookError.h"
#include "Book/CloneContext.h"
#include "Book/FontDescription.h"
#include "Book/FunctionDefinitionRecord.h"
#include "Book/GuideLine.h"
#include "Book/IdNameRef.h"
#include "Book/ImpositionSettings.h"
#include "Book/ItemConnection.h"
#include "Book/ItemFactory.h"
#include "Book/ItemSubInterfaceRef.h"
#include "Book/PageItem.h"
#include "Book/PageItemInterface.h"
#include "Book/PageItemOwner.h"
#include "Book/PageItemVisitor.h"
#include "Book/PagePlacement.h"
#include "Book/PropertyMap.h"
