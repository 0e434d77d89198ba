/*
 * Holds the view by value, which needs its complete definition.
 */
#pragma once

#include "ui/views/PageView.h"

struct MainFrame {
    PageView view;
};
