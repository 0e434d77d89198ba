#pragma once

// Registers what the style library makes by number: the creators of the attribute value kinds.
// Called once at start-up and by the test mains; a repeated call changes nothing.
void RegisterStyleKinds();
