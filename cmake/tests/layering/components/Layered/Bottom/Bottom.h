/*
 * An empty base type that the layer above derives from.
 */
#pragma once

struct Bottom {};
