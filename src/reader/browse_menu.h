#pragma once
// "Selaa": the topic map, the contents page and back.

#include <cstdint>

extern const char* const BrowseItems[4];  // items 1-3, CP437
extern int16_t CurrentBrowseItem;         // the item chosen last, drawn highlighted

void BrowseMenu();
void DrawBrowseItems();
void ResetBrowseMenu();
