#pragma once

// The reader's main loop; returns when QuitFlag is set or ESC was read.
void RunReader();
