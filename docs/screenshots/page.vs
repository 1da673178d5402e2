# The contents page after the title and the clock picture.
click 40 12
click 40 12
move 70 7
expect 4 1 Tervetuloa evoluution maailmaan!
expect 16 3 * Prologi
expect 17 3 * Velmora
png ../docs/page.png
