#pragma once
// The pages visited, each with the top line it was left at.

#include <cstdint>
#include <string>
#include <string_view>

constexpr int kHistoryEntries = 100;

struct HistoryEntry {
  std::string page;  // at most 8 characters
  int16_t topLine = 1;
};

struct HistoryState {
  HistoryEntry entries[kHistoryEntries + 1];  // 1 to 100; index 0 unused
  int16_t index = 1;                          // the entry of the page on the screen
  HistoryEntry& Current() { return entries[index]; }
};
extern HistoryState History;

// Steps to a new entry; a full history drops its oldest entry.
void PushHistory(std::string_view name, int16_t topLine);

// Steps back one entry (not below the first), loads its page and restores
// its top line. The caller redraws.
void Back();

void ResetHistory();
