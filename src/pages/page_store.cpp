#include "pages/page_store.h"

// Filled in with the page store.
void AllocatePageStore() {}
void FreePageStore() {}
