#pragma once
// The page view: page lines on rows 2-25, columns 1-79, and the scroll thumb
// in column 80.

#include <cstdint>

// Redraws rows 2-25 from the store from the top line on, then the thumb.
void DrawPage();

// Moves the thumb to the row that matches the line count and the top line.
void UpdateScrollThumb();

// The row the thumb belongs on for a top line of a page, before the clamp to
// row 3 (which only the scaled case needs).
int ThumbRowFor(int lineCount, int topLine);
