# Keys by name and by BIOS word, and the wheel: three lines a notch.
click 40 12
click 40 12
wheel 2
expect 2 1 Rivi 7
wheel -1
expect 2 1     Kuva kellosta
key pgdn
expect 2 1 Rivi 27
key 0x4700
expect 2 1 Sisällysluettelo
key end
expect 2 1 Rivi 37
key home
# Tab to the first link, Enter follows it; alt-left comes back.
key tab
key enter
expect 2 1 Biologinen evoluutio
key alt-left
expect 2 1 Sisällysluettelo
key esc
#> exit 0
