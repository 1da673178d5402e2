# To the end of the contents page and its quick melody (notes of 120 ms and
# their multiples), played to its end; the tones it played. The page plays
# the same melody for a few seconds and is compared note for note.
click 40 12
click 40 12
move 80 3
press
move 80 24
release
step 10
click 32 14
wait 40000
tones
