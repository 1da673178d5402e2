#pragma once

// Records what shutdown puts back, shows the title and the clock picture, loads
// the font, draws the reader's fixed screen and loads the first page.
void SetUpReader();
