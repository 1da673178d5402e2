#pragma once
#include <string_view>

// Shows note number `target` of the file "refer" in a centred box until a click.
void ShowReference(std::string_view target);
