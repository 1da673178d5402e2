# The title box over the DOS screen, the clock picture until a new click,
# then the reader with its first page.
expect 10 20 ┌───────────────────────────────────────┐
expect 11 20 │                VELMORA                │
expect 13 20 │          Velmoran tekijät 2026
expect 14 20 └───────────────────────────────────────┘
expect 9 20                                          
# The press that leaves the title starts the picture at once; it must be
# released and a new click given before the picture goes away.
move 40 12
press
mode
release
mode
click 40 12
mode
#> mode 11
#> mode 11
#> mode 03
expect 1 1    ═╬ Tiedosto         ╧╨ Selaa         ╤╥ Ajatus
expect 2 1 Sisällysluettelo
expect 2 80 ↑
expect 3 80 ■
expect 25 1 Rivi 24
expect 25 80 ↓
key esc
#> exit 0
# After the end the DOS screen is back, blank.
expect 11 20                                          
