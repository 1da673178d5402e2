#pragma once

// "Tiedosto": its one item "Lopeta" sets QuitFlag. Modal; the caller redraws.
void FileMenu();
