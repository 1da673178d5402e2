#pragma once
// The topic map of "Kartta": a box with the tree of topics, on which a click
// selects a node and a second click on it opens its page.

// Draws the map box over the Browse menu and runs it until it is to close.
void RunTopicMap();

void DrawTopicMap();
// The selected node of the current group in light grey on blue, and back.
void HighlightMapNode();
void UnhighlightMapNode();
