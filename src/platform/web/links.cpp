#include "platform/web/links.h"

std::vector<ScreenLink> VisibleLinks(const Frame&) {
  return {};
}
