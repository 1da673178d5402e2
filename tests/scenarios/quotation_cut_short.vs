# The quotation box appears after the opening press is released; a press
# during the reveal ends it and closes the box at once.
click 40 12
click 40 12
move 45 1
press
# The box is drawn only after the release.
expect 12 1 Rivi 11
step 300
release
expect 12 5 │
expect 12 75 │
press
expect 12 1 Rivi 11
expect 1 40  ╤╥ Ajatus 
release
expect 12 1 Rivi 11
key esc
#> exit 0
