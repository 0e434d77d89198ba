#include "Book/BookError.h"
