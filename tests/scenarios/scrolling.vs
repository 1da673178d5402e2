# Line, page and thumb scrolling on a page of 60 lines (top lines 1 to 37).
click 40 12
click 40 12
# A click on an arrow is one line.
step 10
click 80 25
expect 2 1                 
expect 3 1     Biologinen evoluutio
expect 25 1 Rivi 25
click 80 2
expect 2 1 Sisällysluettelo
expect 25 1 Rivi 24
# At the top the up arrow does nothing.
click 80 2
expect 2 1 Sisällysluettelo
step 5000
# Below the thumb: a page down, to top line 24, thumb row 16.
click 80 20
expect 2 1 Rivi 24
expect 16 80 ■
expect 3 80  
# Above the thumb: a page up, back to the first line.
click 80 10
expect 2 1 Sisällysluettelo
expect 3 80 ■
# The thumb dragged to row 13: (13 - 2) / 22 * 37 = 18.5, top line 19;
# then the thumb goes where top line 19 puts it, row 13.
move 80 3
press
move 80 13
release
expect 2 1 Rivi 19
expect 13 80 ■
expect 3 80  
# Holding the down arrow for two seconds (a line, then from 400 ms on 20 a
# second: 33 more) runs to the last top line and stops there.
move 80 25
press
wait 2000
release
expect 2 1 Rivi 37
expect 25 1 Viimeinen rivi
expect 24 80 ■
key esc
#> exit 0
