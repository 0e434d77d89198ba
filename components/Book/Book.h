#pragma once

// Book: the book model. Page items and their factory, connections between items, the values a
// book stores beside its items (placements, font descriptions, imposition settings, guides,
// function definitions), and BookError (domain 1) for the model's failures.

#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/FontDescription.h"
#include "Book/Items/FunctionDefinitionRecord.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Items/ImpositionSettings.h"
#include "Book/Items/ItemConnection.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/ItemSubInterfaceRef.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Items/PageItemOwner.h"
#include "Book/Items/PageItemVisitor.h"
#include "Book/Items/PagePlacement.h"
#include "Book/Items/PropertyMap.h"
