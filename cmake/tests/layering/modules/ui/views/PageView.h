/*
 * An empty view type that a frame holds by value.
 */
#pragma once

struct PageView {};
