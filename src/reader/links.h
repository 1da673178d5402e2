#pragma once
// The links of the page under the pointer, and their activation.

#include "pages/page_store.h"

// Whether the link lies under (column, row) of the screen with this top line.
bool LinkHit(const PageLink& link, int column, int row, int topLine);

// Activates every link of the current page under the pointer, in table
// order; a page link that has loaded its page ends the scan.
void ScanLinks();
// The same for the cell (column, row), as a click on it would: the keyboard's
// Enter on the focused link.
void ActivateLinksAt(int column, int row);
