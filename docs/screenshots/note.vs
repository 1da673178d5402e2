# A reference note over the prologue.
click 40 12
click 40 12
click 30 8
click 68 14
expect 2 1 Sisällysluettelo
expect 10 13 Dobzhansky, Theodosius: Nothing in Biology Makes Sense
expect 12 13 Teacher 35 (1973), s. 125-129.
png ../docs/note.png
