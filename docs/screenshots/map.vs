# The topic map of the Browse menu.
click 40 12
click 40 12
click 26 1
click 25 3
move 66 21
expect 3 24 Kartta
expect 5 16 Prologi
expect 8 37 Biologinen evoluutio
expect 22 58 Laji
png ../docs/map.png
