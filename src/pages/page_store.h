#pragma once

// The two 50,000-byte blocks that hold a page's text lines.
void AllocatePageStore();
void FreePageStore();
