#pragma once

// Enters every kind a book file can name into the object registry: styles, shapes and
// outlines, page items with the group, guides, the lines of laid-out stories, image handlers
// and the loose workspace items. The book library has no start-up of its own, so every program
// that reads or makes books calls this before its first book; a repeated call changes nothing.
void RegisterBookKinds();
