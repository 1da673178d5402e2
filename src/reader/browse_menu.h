#pragma once
// "Selaa": the topic map, the contents page and back.

#include <cstdint>

#include "reader/main_loop.h"  // CurrentBrowseItem

extern const char* const BrowseItems[4];  // items 1-3, CP437

void BrowseMenu();
void DrawBrowseItems();
void ResetBrowseMenu();
