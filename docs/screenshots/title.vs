# The title box over the DOS screen.
expect 11 37 VELMORA
expect 13 31 Velmoran tekijät 2026
png ../docs/title.png
