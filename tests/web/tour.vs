# The browser tour: the same script on the memory machine (velmora-script,
# its png and text) and on the web page (its canvas and text layer). Every
# checkpoint is taken where the reader waits for input.
png title.png
text
click 40 12
png clock.png
click 40 12
png first.png
text
# A page link and back with the right button.
click 6 16
png page.png
text
click 40 10 right
# The thumb dragged to the bottom row: the last top line. (A held arrow
# repeats in real time, which the page and the memory machine would not share.)
move 80 3
press
move 80 24
release
png scrolled.png
text
# Two clicks on the up arrow: a line each, for a press shorter than the
# arrow's repeat delay.
step 10
click 80 2
click 80 2
step 5000
png arrows.png
text
# A note, closed by a click.
click 46 22
png note.png
text
click 40 12
# A picture, closed by a click.
click 24 13
png picture.png
click 40 12
png after-picture.png
# The up arrow held: back to the first line.
move 80 2
press
release
png top.png
text
# Each menu.
click 8 1
png file-menu.png
text
click 40 15
click 26 1
png browse-menu.png
text
click 30 3
png map.png
text
click 60 17
click 60 17
png map-page.png
text
click 44 1
png thought.png
text
click 40 12
click 40 10 right
png back.png
text
