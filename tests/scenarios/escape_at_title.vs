# A key typed during the title waits for the main loop: ESC ends the reader
# right after the first page has been drawn.
key esc
click 40 12
click 40 12
#> exit 0
