# A picture link: the picture until a click, then the reader's screen as it was.
click 40 12
click 40 12
click 6 5
#> mode 11
mode
click 40 12
#> mode 03
mode
expect 5 1     Kuva kellosta
expect 1 4 ═╬ Tiedosto
key esc
#> exit 0
