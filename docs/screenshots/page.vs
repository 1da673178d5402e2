# The contents page after the title and the clock picture.
click 40 12
click 40 12
move 70 7
png ../docs/page.png
