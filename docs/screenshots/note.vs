# A reference note over the prologue.
click 40 12
click 40 12
click 30 8
click 68 14
png ../docs/note.png
