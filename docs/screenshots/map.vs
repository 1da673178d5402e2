# The topic map of the Browse menu.
click 40 12
click 40 12
click 26 1
click 25 3
move 66 21
png ../docs/map.png
